/*
 * Runs one search on a thread of its own at a lowered scheduling priority. run records the kernel
 * thread id, sets the nice value for priority_, calls think or ponder as the engine's think state
 * asks, and clears the id when the search returns.
 */
#include "game/players/thinkthread.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "game/model/gamestate.h"
#include "game/players/searchengine.h"

namespace tamsel {

// Any priority other than 3, 2 or 1 maps to 19, the lowest.
int niceForPriority(int priority) {
    switch (priority) {
        case 3: return 0;
        case 2: return 5;
        case 1: return 10;
        default: return 19;
    }
}

ThinkThread::ThinkThread(SearchEngine& engine, Colour colour, int priority, QObject* parent)
    : QThread(parent), engine_(engine), colour_(colour), priority_(priority) {}

void ThinkThread::changePriority(int priority) {
    priority_ = priority;
    if (threadId_ != 0) applyPriority();
}

void ThinkThread::applyPriority() {
    const long tid = threadId_;
    if (tid == 0) return;
    // Raising the priority again needs privileges a user lacks; a refusal
    // leaves the thread at the lower priority, which is harmless.
    setpriority(PRIO_PROCESS, static_cast<id_t>(tid), niceForPriority(priority_));
}

void ThinkThread::run() {
    threadId_ = static_cast<long>(syscall(SYS_gettid));
    applyPriority();
    switch (engine_.thinkState()) {
        case kThinking: engine_.think(colour_); break;
        case kPondering: engine_.ponder(); break;
        default: break;
    }
    // Once the id is cleared, changePriority only stores the value.
    threadId_ = 0;
}

}  // namespace tamsel
