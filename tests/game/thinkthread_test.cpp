// The thinking thread takes the priority the settings choose, as a nice
// value of its own (Linux ignores Qt's thread priorities other than idle),
// also when the priority changes while it runs.
#include "game/players/thinkthread.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "game/model/gamestate.h"
#include "scriptedengine.h"

namespace tamsel {
namespace {

// Reads the nice value of the calling thread alone. On Linux, getpriority with PRIO_PROCESS and a
// thread id from gettid targets that one thread, since each thread has its own nice value.
int ownNice() {
    return getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)));
}

class NiceRecordingEngine : public test::ScriptedEngine {
public:
    // Records the nice value on entry. If waitForNice is set, it polls every millisecond until the
    // thread reaches that value, then records the value on exit, so a test can change the priority
    // while think is still running.
    void think(Colour) override {
        niceAtStart = ownNice();
        started = true;
        while (waitForNice != kNoWait && ownNice() != waitForNice) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        niceAtEnd = ownNice();
    }
    static constexpr int kNoWait = 100;
    // kNoWait and the starting -100 lie outside the nice range of -20 to 19, so no real nice value
    // can match them or be mistaken for a recorded one.
    std::atomic<int> niceAtStart{-100}, niceAtEnd{-100}, waitForNice{kNoWait};
    std::atomic<bool> started{false};
};

TEST(ThinkThread, RunsAtTheNiceValueOfItsPriority) {
    const int base = getpriority(PRIO_PROCESS, 0);
    const struct {
        int priority, nice;
    } cases[] = {{3, 0}, {2, 5}, {1, 10}, {0, 19}};
    for (const auto& c : cases) {
        ASSERT_EQ(niceForPriority(c.priority), c.nice);
        if (c.nice < base) continue;  // a niced test run cannot go below its own value
        NiceRecordingEngine engine;
        engine.setThinkState(kThinking);
        ThinkThread thread(engine, kRed, c.priority);
        thread.start();
        ASSERT_TRUE(thread.wait(5000));
        EXPECT_EQ(engine.niceAtStart, c.nice) << c.priority;
    }
}

TEST(ThinkThread, TakesANewPriorityWhileItRuns) {
    NiceRecordingEngine engine;
    engine.setThinkState(kThinking);
    // Think returns only once the running thread has reached nice 19. Wait therefore succeeds only
    // if changePriority takes effect inside the live thread.
    engine.waitForNice = niceForPriority(0);
    ThinkThread thread(engine, kRed, 2);
    thread.start();
    while (!engine.started) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(engine.niceAtStart, niceForPriority(2));
    thread.changePriority(0);
    ASSERT_TRUE(thread.wait(5000));
    EXPECT_EQ(engine.niceAtEnd, niceForPriority(0));
}

TEST(ThinkThread, RunsTheEntryOfTheThinkState) {
    test::ScriptedEngine engine;
    for (int state : {kThinking, kPondering, kIdle}) {
        engine.setThinkState(state);
        ThinkThread thread(engine, kBlack, 3);
        thread.start();
        ASSERT_TRUE(thread.wait(5000));
    }
    // Three runs give one think and one ponder, so the idle state enters neither.
    EXPECT_EQ(engine.thinks, 1);
    EXPECT_EQ(engine.ponders, 1);
}

}  // namespace
}  // namespace tamsel
