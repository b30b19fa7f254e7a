// Questions that cannot be overtaken: the scripted view's modal waits run the
// event loop while they "wait for the user", as the window's message boxes
// do, and the computer's move finishes inside them. Whatever it would do to
// the game is held until the answer is in.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <functional>
#include <memory>

#include "game/gamecontroller.h"
#include "game/modalgate.h"
#include "scriptedengine.h"
#include "scriptedview.h"
#include "../support/eventwait.h"
#include "../support/squares.h"

namespace tamsel {
namespace {

using test::ScriptedEngine;
using test::ScriptedView;

using test::sq;
using test::waitFor;

TEST(ModalGate, HoldsEventsUntilTheLastWaitEndsAndTheAskingHandlerReturns) {
    ModalGate gate;
    QStringList log;
    gate.whenFree([&] { log << "free"; });  // nothing open: at once
    {
        ModalGate::Scope outer(gate);
        gate.whenFree([&] { log << "a"; });
        {
            ModalGate::Scope inner(gate);
            gate.whenFree([&] { log << "b"; });
        }
        QCoreApplication::processEvents();
        EXPECT_EQ(log, QStringList{"free"});  // the outer wait is still open
        log << "answered";
    }
    log << "handler returns";
    gate.whenFree([&] { log << "c"; });  // behind the held ones
    EXPECT_EQ(gate.heldCount(), 3u);
    QCoreApplication::processEvents();
    EXPECT_EQ(log, (QStringList{"free", "answered", "handler returns", "a", "b", "c"}));
}

TEST(ModalGate, AnEventThatAsksAgainHoldsTheRest) {
    ModalGate gate;
    QStringList log;
    std::unique_ptr<ModalGate::Scope> second;
    {
        ModalGate::Scope first(gate);
        gate.whenFree([&] {
            log << "asks";
            second = std::make_unique<ModalGate::Scope>(gate);
        });
        gate.whenFree([&] { log << "later"; });
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(log, QStringList{"asks"});
    second.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(log, (QStringList{"asks", "later"}));
}

class QuestionDuringMoveTest : public ::testing::Test {
protected:
    void SetUp() override {
        controller = std::make_unique<GameController>(view, engine);
        controller->setRealTimer(false);
        controller->startUp();
        controller->DirectFightClick();
    }
    void TearDown() override {
        engine.release();
        controller.reset();
    }

    // The player's first move; the computer's answer is held in its search
    // until released, and gives `verdict` when it lands.
    void playAndLetTheComputerThink(int verdict = 0) {
        engine.forcedVerdict = verdict;
        engine.gateThinks = true;
        click(sq("h2"));
        click(sq("e2"));
        ASSERT_TRUE(waitFor([&] { return engine.running(); }));
        movesBefore = view.moveLines.size();
    }
    void click(Square s) {
        controller->ChessImageMouseDown(MouseButton::Left, s);
    }
    // The first modal wait lets the computer's search end and its end reach
    // the event loop, as it would while a message box waits for the user.
    void finishSearchDuringTheNextWait() {
        view.whileWaiting = [this] {
            view.whileWaiting = nullptr;
            engine.release();
            finishedInside = waitFor([this] {
                return controller->gate().heldCount() > 0 || view.maxWaitDepth > 1;
            });
        };
    }
    bool settle() {
        return waitFor([&] { return !controller->searchRunning() && !engine.running(); });
    }

    const GameState& state() const { return controller->state(); }

    ScriptedView view;
    ScriptedEngine engine;
    std::unique_ptr<GameController> controller;
    qsizetype movesBefore = 0;
    bool finishedInside = false;
};

TEST_F(QuestionDuringMoveTest, ResigningWhileTheWinningMoveLandsNeverNestsQuestions) {
    playAndLetTheComputerThink(1);  // the computer's move mates
    finishSearchDuringTheNextWait();
    view.answers = {true};
    controller->FailItemClick();
    ASSERT_TRUE(finishedInside);
    ASSERT_TRUE(settle());
    EXPECT_EQ(view.maxWaitDepth, 1);
    // The resignation stands: the abandoned move is never played and the
    // computer's win is never announced.
    EXPECT_EQ(view.questions, QStringList{"真的要认输?"});
    EXPECT_EQ(view.moveLines.size(), movesBefore);
    EXPECT_EQ(state().mySide, kBlack);  // the next game gives the player black
    controller->ChessTimerTimer();
    EXPECT_EQ(view.messages, QStringList{"自己失败了，继续努力！"});
    EXPECT_TRUE(view.enabled(Control::KaiZhanBtn));
}

TEST_F(QuestionDuringMoveTest, DecliningToResignLetsTheHeldMoveLandAfterTheAnswer) {
    playAndLetTheComputerThink(1);
    finishSearchDuringTheNextWait();
    view.answers = {false, false};
    controller->FailItemClick();
    ASSERT_TRUE(finishedInside);
    ASSERT_TRUE(settle());
    EXPECT_EQ(view.maxWaitDepth, 1);
    // The held move was played after the answer; its end asked its own
    // question, one after the other.
    EXPECT_EQ(view.moveLines.size(), movesBefore + 1);
    EXPECT_EQ(view.questions, (QStringList{"真的要认输?", "计算机赢了!再来一局？"}));
    EXPECT_EQ(state().sideToMove, kNobody);
}

TEST_F(QuestionDuringMoveTest, EndingTheGameDiscardsTheHeldMove) {
    playAndLetTheComputerThink();
    finishSearchDuringTheNextWait();
    view.answers = {true};
    controller->EndBtnClick();
    ASSERT_TRUE(finishedInside);
    ASSERT_TRUE(settle());
    EXPECT_EQ(view.maxWaitDepth, 1);
    EXPECT_FALSE(state().mode.versusComputer());
    EXPECT_TRUE(view.moveLines.isEmpty());
    EXPECT_TRUE(view.animations.size() == 1u);  // the player's move only
    EXPECT_TRUE(state().computerIdle);
}

TEST_F(QuestionDuringMoveTest, ARefusedDrawShowsItsMessageBeforeTheMoveLands) {
    playAndLetTheComputerThink();
    finishSearchDuringTheNextWait();
    controller->DrawItemClick();
    ASSERT_TRUE(finishedInside);
    // The move waited for the message box to close.
    EXPECT_EQ(view.moveLines.size(), movesBefore);
    ASSERT_TRUE(settle());
    EXPECT_EQ(view.messages, QStringList{"计算机不同意和棋！"});
    EXPECT_EQ(view.moveLines.size(), movesBefore + 1);
    EXPECT_EQ(state().sideToMove, kRed);
}

TEST_F(QuestionDuringMoveTest, TakingBackWhileTheEndIsOnItsWayNeverPlaysTheMove) {
    playAndLetTheComputerThink();
    // The search has ended, but its end has not been taken over yet.
    engine.release();
    ASSERT_TRUE(waitFor([&] { return !engine.running(); }));
    controller->RepentBtnClick();
    ASSERT_TRUE(settle());
    EXPECT_TRUE(view.moveLines.isEmpty());
    EXPECT_EQ(state().history.count, 0);
    EXPECT_EQ(state().sideToMove, kRed);
}

TEST_F(QuestionDuringMoveTest, ADeferredEndWaitsForTheOpenQuestion) {
    // The resignation's end is carried out by the clock's next tick; a tick
    // that comes while another question is open leaves it for later.
    playAndLetTheComputerThink();
    view.answers = {true};
    controller->FailItemClick();
    bool tickedInside = false;
    view.whileWaiting = [&] {
        view.whileWaiting = nullptr;
        controller->ChessTimerTimer();
        tickedInside = view.messages.isEmpty();
    };
    view.answers = {false};
    controller->EndBtnClick();  // still asks: the game has not been closed yet
    EXPECT_TRUE(tickedInside);
    controller->ChessTimerTimer();
    EXPECT_EQ(view.messages, QStringList{"自己失败了，继续努力！"});
}

}  // namespace
}  // namespace tamsel
