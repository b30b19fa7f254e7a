// The controller driven through its handlers, with a scripted view and an
// engine whose searches the tests release by hand: the game flow, the
// computer's turn on its thread, pondering, take-backs and side changes
// during a search, and the clocks with injected ticks.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <functional>
#include <memory>

#include "game/gamecontroller.h"
#include "rules/boardtransform.h"
#include "rules/movegen.h"
#include "scriptedengine.h"
#include "scriptedview.h"
#include "../support/eventwait.h"
#include "../support/squares.h"

namespace tamsel {
namespace {

using test::ScriptedEngine;
using test::ScriptedView;

// A square from file letter a-i and rank 0-9 counted from red's side.
using test::sq;

using test::waitFor;

class ControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        controller = std::make_unique<GameController>(view, engine);
        controller->setRealTimer(false);
        controller->startUp();
    }
    void TearDown() override {
        engine.release();
        controller.reset();
    }

    const GameState& state() const { return controller->state(); }
    // Changes one setting the way the settings dialog does.
    template <typename Change>
    void changeSettings(Change change) {
        InterfaceSettings settings = controller->settings();
        change(settings);
        controller->applySettings(settings);
    }

    // A press on a shown square.
    void click(Square s, MouseButton button = MouseButton::Left) {
        controller->ChessImageMouseDown(button, s);
    }
    void move(Square from, Square to) {
        click(from);
        click(to);
    }
    bool waitIdle() {
        return waitFor([&] {
            return state().computerIdle && !controller->searchRunning() &&
                   !engine.running();
        });
    }
    bool waitPondering() {
        return waitFor([&] { return engine.ponders > 0 && engine.running(); });
    }

    ScriptedView view;
    ScriptedEngine engine;
    std::unique_ptr<GameController> controller;
};

TEST(ClockText, ShowsHoursMinutesSeconds) {
    const struct {
        int seconds;
        const char* text;
    } cases[] = {{0, "0:00:00"},    {59, "0:00:59"},    {60, "0:01:00"},
                 {3725, "1:02:05"}, {36000, "10:00:00"}, {3599, "0:59:59"}};
    for (const auto& c : cases) EXPECT_EQ(clockText(c.seconds), QString(c.text)) << c.seconds;
}

TEST_F(ControllerTest, StartsWithNoGame) {
    EXPECT_FALSE(view.panelsShown);
    EXPECT_TRUE(view.enabled(Control::DirectFight));
    EXPECT_FALSE(view.enabled(Control::KaiZhanBtn));
    EXPECT_FALSE(view.enabled(Control::RepentBtn));
    EXPECT_EQ(view.labels[Label::MyTimeLabel], "0:00:00");
    // No game: a press picks nothing.
    click(sq("h2"));
    EXPECT_FALSE(state().pickedUp);
}

TEST_F(ControllerTest, DirectFightPlaysAgainstTheComputerOnItsThread) {
    controller->DirectFightClick();
    EXPECT_TRUE(state().mode.versusComputer());
    EXPECT_TRUE(view.panelsShown);
    EXPECT_TRUE(view.chatTexts().contains("直接开战等级为初级！"));
    EXPECT_EQ(view.labels[Label::EnemyLabel], "电脑");
    EXPECT_TRUE(view.checked(Control::BlackBtn));
    EXPECT_TRUE(view.checked(Control::ChuJi));
    EXPECT_FALSE(view.enabled(Control::DirectFight));
    EXPECT_EQ(state().limits.softMs, 4000);

    move(sq("h2"), sq("e2"));
    ASSERT_EQ(view.moveLines.size(), 1);
    EXPECT_EQ(view.moveLines[0], "1 红:炮二平五");
    EXPECT_EQ(state().sideToMove, kBlack);
    ASSERT_TRUE(waitIdle());
    ASSERT_EQ(view.moveLines.size(), 2);
    EXPECT_TRUE(view.moveLines[1].startsWith("2 黑:")) << view.moveLines[1].toStdString();
    EXPECT_EQ(state().sideToMove, kRed);
    EXPECT_EQ(state().history.count, 2);
    EXPECT_EQ(engine.thinks, 1);
    // The search ran on its own thread; the reply was shown on this one,
    // after the move delay.
    ASSERT_EQ(engine.threads.size(), 1u);
    EXPECT_NE(engine.threads[0], QThread::currentThread());
    ASSERT_EQ(view.animations.size(), 2u);
    for (QThread* thread : view.animationThreads) EXPECT_EQ(thread, QThread::currentThread());
    EXPECT_EQ(view.animations[0].delayMs, 0);
    EXPECT_EQ(view.animations[1].delayMs, 500);
    EXPECT_EQ(engine.limits_.levelCode, 1);
    EXPECT_EQ(engine.limits_.hardMs, 10000);
}

TEST_F(ControllerTest, PressesThatMayNotMoveAreIgnored) {
    controller->DirectFightClick();
    click(sq("h7"));  // a black cannon
    EXPECT_FALSE(state().pickedUp);
    click(sq("h2"));
    EXPECT_TRUE(state().pickedUp);
    EXPECT_EQ(view.held, sq("h2"));
    click(sq("h2"));  // the same square puts it back
    EXPECT_FALSE(state().pickedUp);
    click(sq("h2"));
    click(sq("h2"), MouseButton::Right);
    EXPECT_FALSE(state().pickedUp);
    // An illegal destination: the piece goes back, nothing is recorded.
    move(sq("h2"), sq("h8"));
    EXPECT_FALSE(state().pickedUp);
    EXPECT_TRUE(view.moveLines.isEmpty());
    // Another own piece takes the place of the held one.
    click(sq("h2"));
    click(sq("b2"));
    EXPECT_EQ(state().selectedSquare, sq("b2"));
    click(sq("b2"));

    engine.gateThinks = true;
    move(sq("h2"), sq("e2"));
    ASSERT_TRUE(waitFor([&] { return engine.running(); }));
    // While the computer thinks nothing of the player's can be picked.
    click(sq("b2"));
    EXPECT_FALSE(state().pickedUp);
    engine.release();
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(view.moveLines.size(), 2);
}

TEST_F(ControllerTest, WindowStaysResponsiveWhileTheComputerThinks) {
    controller->DirectFightClick();
    engine.gateThinks = true;
    move(sq("h2"), sq("e2"));
    ASSERT_TRUE(waitFor([&] { return engine.running(); }));

    int ticksDuringSearch = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        if (engine.running()) ++ticksDuringSearch;
    });
    ticker.start(10);
    bool clickHandled = false;
    QTimer::singleShot(30, [&] {
        click(sq("b2"));
        clickHandled = true;
    });
    QTimer::singleShot(120, [&] { engine.release(); });
    ASSERT_TRUE(waitFor([&] { return clickHandled && ticksDuringSearch >= 5; }));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(view.moveLines.size(), 2);
}

TEST_F(ControllerTest, ClocksCountTheSideToMoveWithInjectedTicks) {
    // Before a game starts nothing counts.
    for (int i = 0; i < 30; ++i) controller->ChessTimerTimer();
    EXPECT_EQ(state().myClock + state().enemyClock, 0);

    controller->DirectFightClick();
    EXPECT_TRUE(state().chessTimerEnabled);
    for (int i = 0; i < 20; ++i) controller->ChessTimerTimer();
    EXPECT_EQ(state().myClock, 2);
    EXPECT_EQ(view.labels[Label::MyTimeLabel], "0:00:02");

    engine.gateThinks = true;
    move(sq("h2"), sq("e2"));
    ASSERT_TRUE(waitFor([&] { return engine.running(); }));
    // The opponent clock runs while the computer thinks.
    for (int i = 0; i < 100; ++i) controller->ChessTimerTimer();
    EXPECT_EQ(state().enemyClock, 10);
    EXPECT_EQ(state().myClock, 2);
    EXPECT_EQ(view.labels[Label::EnemyTimeLabel], "0:00:10");
    engine.release();
    ASSERT_TRUE(waitIdle());
    for (int i = 0; i < 10; ++i) controller->ChessTimerTimer();
    EXPECT_EQ(state().myClock, 3);
    EXPECT_EQ(state().enemyClock, 10);
}

TEST_F(ControllerTest, IconBlinksOnlyWhileThePlayerIsToMove) {
    controller->DirectFightClick();
    std::vector<int> images;
    for (int i = 0; i < 40; ++i) {
        controller->ChessTimerTimer();
        if (i % 10 == 9) images.push_back(view.iconImage);
    }
    EXPECT_EQ(images, (std::vector<int>{1, 0, 1, 0}));
    engine.gateThinks = true;
    move(sq("h2"), sq("e2"));
    for (int i = 0; i < 10; ++i) controller->ChessTimerTimer();
    EXPECT_EQ(view.iconImage, 0);
}

// The three ways out of a ponder: the predicted reply while it runs, the
// predicted reply after it ended, and any other reply.
enum class Reply { PredictedWhileRunning, PredictedAfterEnd, Other };

class PonderTest : public ControllerTest, public ::testing::WithParamInterface<Reply> {};

TEST_P(PonderTest, ReplyDecidesWhatTheComputerPlays) {
    const Reply reply = GetParam();
    changeSettings([](InterfaceSettings& s) { s.ponder = true; });
    engine.gatePonders = reply != Reply::PredictedAfterEnd;
    controller->DirectFightClick();
    move(sq("h2"), sq("e2"));
    ASSERT_TRUE(waitFor([&] {
        if (engine.ponders < 1) return false;
        return reply == Reply::PredictedAfterEnd ? state().computerIdle && state().ponderDone
                                                 : engine.running();
    }));
    EXPECT_EQ(view.moveLines.size(), 2);
    EXPECT_EQ(controller->lastSearchPriority(), 0);  // ponders run at idle priority
    ASSERT_NE(state().predictedOrigin, kNoPrediction);
    const Square o = state().predictedOrigin;
    const Square d = state().predictedDestination;

    switch (reply) {
        case Reply::PredictedAfterEnd:
            move(o, d);
            // The finished ponder's move is played at once, without waiting.
            EXPECT_EQ(view.moveLines.size(), 4);
            EXPECT_EQ(engine.thinks, 1);
            break;
        case Reply::PredictedWhileRunning:
            move(o, d);
            EXPECT_EQ(engine.thinkState(), kThinking);
            EXPECT_EQ(view.moveLines.size(), 3);
            engine.release();
            ASSERT_TRUE(waitFor([&] { return view.moveLines.size() == 4; }));
            EXPECT_EQ(engine.thinks, 1);  // the same search went on
            break;
        case Reply::Other: {
            MoveList list;
            EngineBoard board = state().board;
            generateLegalMoves(board, state().history, kRed, list);
            int i = 0;
            while (list.moves[i].origin == o && list.moves[i].destination == d) ++i;
            move(list.moves[i].origin, list.moves[i].destination);
            ASSERT_TRUE(waitFor([&] { return view.moveLines.size() == 4; }));
            EXPECT_EQ(engine.thinks, 2);  // a fresh search
            break;
        }
    }
    ASSERT_TRUE(waitFor([&] { return engine.ponders == 2; }));
    EXPECT_EQ(engine.maxRunning, 1);
}

INSTANTIATE_TEST_SUITE_P(Replies, PonderTest,
                         ::testing::Values(Reply::PredictedWhileRunning, Reply::PredictedAfterEnd,
                                           Reply::Other),
                         [](const auto& info) {
                             switch (info.param) {
                                 case Reply::PredictedWhileRunning: return "PredictedWhileRunning";
                                 case Reply::PredictedAfterEnd: return "PredictedAfterEnd";
                                 default: return "Other";
                             }
                         });

TEST_F(ControllerTest, NoThreadRunsWhileTheHumanThinksWithPonderingOff) {
    controller->DirectFightClick();
    move(sq("h2"), sq("e2"));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(engine.ponders, 0);
    EXPECT_FALSE(controller->searchRunning());
}

TEST_F(ControllerTest, TakeBackDuringTheSearchNeverPlaysTheAbandonedMove) {
    controller->DirectFightClick();
    engine.gateThinks = true;
    move(sq("h2"), sq("e2"));
    ASSERT_TRUE(waitFor([&] { return engine.running(); }));
    controller->RepentBtnClick();
    EXPECT_TRUE(view.moveLines.isEmpty());
    EXPECT_EQ(state().sideToMove, kRed);
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(view.moveLines.isEmpty());
    EXPECT_EQ(state().history.count, 0);
    EXPECT_EQ(view.board, [] {
        EngineBoard b;
        b.setInitial();
        return b;
    }());
    EXPECT_EQ(engine.thinks, 1);
}

TEST_F(ControllerTest, MoveRightAfterATakeBackWaitsForTheAbandonedSearch) {
    controller->DirectFightClick();
    engine.gateThinks = true;
    move(sq("h2"), sq("e2"));
    ASSERT_TRUE(waitFor([&] { return engine.running(); }));
    controller->RepentBtnClick();
    // No event has been handled: the abandoned search's end is still queued.
    engine.gateThinks = false;
    move(sq("b2"), sq("e2"));
    ASSERT_TRUE(waitFor([&] { return view.moveLines.size() == 2; }));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(view.moveLines[0], "1 红:炮八平五");
    EXPECT_EQ(engine.maxRunning, 1);
    EXPECT_EQ(engine.thinks, 2);
}

TEST_F(ControllerTest, TakeBackWhenThePlayerIsToMoveUndoesTwoPlies) {
    controller->DirectFightClick();
    move(sq("h2"), sq("e2"));
    ASSERT_TRUE(waitIdle());
    ASSERT_EQ(state().history.count, 2);
    controller->RepentBtnClick();
    EXPECT_EQ(state().history.count, 0);
    EXPECT_TRUE(view.moveLines.isEmpty());
    EXPECT_EQ(state().sideToMove, kRed);
    EXPECT_EQ(engine.thinks, 1);
}

TEST_F(ControllerTest, HandingTheComputersColourBackDuringItsSearch) {
    controller->DirectFightClick();
    engine.gateThinks = true;
    move(sq("h2"), sq("e2"));
    ASSERT_TRUE(waitFor([&] { return engine.running(); }));
    controller->BlackBtnClick();
    EXPECT_TRUE(state().mode.sameMachine());
    EXPECT_FALSE(state().mode.versusComputer());
    EXPECT_FALSE(view.checked(Control::BlackBtn));
    EXPECT_EQ(view.labels[Label::EnemyLabel], "隐者");
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(view.moveLines.size(), 1);
    // The player now moves black himself, then red.
    move(sq("h7"), sq("e7"));
    ASSERT_EQ(view.moveLines.size(), 2);
    EXPECT_EQ(view.moveLines[1], "2 黑:炮８平５");
    EXPECT_EQ(state().sideToMove, kRed);
    move(sq("h0"), sq("g2"));
    EXPECT_EQ(view.moveLines.size(), 3);
    EXPECT_EQ(engine.thinks, 1);
}

TEST_F(ControllerTest, ComputerTakingTheSideToMoveStartsThinking) {
    controller->DirectFightClick();
    controller->BlackBtnClick();  // two people at one machine
    ASSERT_TRUE(state().mode.sameMachine());
    move(sq("h2"), sq("e2"));
    EXPECT_EQ(state().sideToMove, kBlack);
    controller->BlackBtnClick();  // the computer takes black, which is to move
    EXPECT_TRUE(state().mode.versusComputer());
    EXPECT_EQ(state().mySide, kRed);
    ASSERT_TRUE(waitFor([&] { return view.moveLines.size() == 2; }));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(state().sideToMove, kRed);
}

TEST_F(ControllerTest, ComputerTakingRedDuringItsSearchRestartsForTheSideToMove) {
    controller->DirectFightClick();
    controller->BlackBtnClick();  // same machine
    engine.gateThinks = true;
    controller->RedBtnClick();  // the computer takes red, which is to move
    ASSERT_TRUE(waitFor([&] { return engine.running(); }));
    EXPECT_EQ(state().mySide, kBlack);
    EXPECT_TRUE(view.checked(Control::RedBtn));
    EXPECT_TRUE(view.checked(Control::Com_Red));
    EXPECT_FALSE(view.checked(Control::BlackBtn));
    // The panels swap instead of the board turning (the default option).
    EXPECT_TRUE(view.myPanelUpper);
    EXPECT_EQ(state().shownTransform, kIdentity);
    engine.release();
    ASSERT_TRUE(waitIdle());
    ASSERT_EQ(view.moveLines.size(), 1);
    EXPECT_TRUE(view.moveLines[0].startsWith("1 红:"));
    EXPECT_EQ(state().sideToMove, kBlack);
}

TEST_F(ControllerTest, ForceMoveStopsTheSearchWithItsMoveSoFar) {
    controller->DirectFightClick();
    engine.gateThinks = true;
    move(sq("h2"), sq("e2"));
    ASSERT_TRUE(waitFor([&] { return engine.running() && engine.engineMove() > 0; }));
    controller->ForceMoveBtnClick();
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(view.moveLines.size(), 2);
}

TEST_F(ControllerTest, ThinkingNoticeListsTheLineOrTheBook) {
    controller->DirectFightClick();
    move(sq("h2"), sq("e2"));
    ASSERT_TRUE(waitIdle());
    QStringList chat = view.chatTexts();
    ASSERT_GE(chat.size(), 3);
    EXPECT_EQ(chat[0], "初级人机对战!");
    EXPECT_EQ(chat[1], "电脑认为最好的走棋系列为：");
    const QString computerMove = view.moveLines[1].section(':', 1);
    EXPECT_TRUE(chat[2].startsWith(computerMove + ",")) << chat[2].toStdString();

    // A book move lists the book's answers for the new position, once each.
    engine.answerFromBook = true;
    engine.book = {sq("h0") * 100 + sq("g2"), sq("b0") * 100 + sq("c2"), sq("h0") * 100 + sq("g2")};
    move(sq("b2"), sq("d2"));
    ASSERT_TRUE(waitIdle());
    chat = view.chatTexts();
    EXPECT_EQ(chat, (QStringList{"初级人机对战!", "从开局库中获得棋步;",
                                 "开局库中红方可应的棋步共有以下几种：", "马二进三", "马八进七"}));

    // Without thinking information only the level notice remains.
    changeSettings([](InterfaceSettings& s) { s.showThinking = false; });
    move(sq("b0"), sq("c2"));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(view.chatTexts(), QStringList{"初级人机对战!"});
}

TEST_F(ControllerTest, ComputersWinOffersANewGameWithTheColoursChanged) {
    controller->DirectFightClick();
    engine.forcedVerdict = 1;
    view.answers = {true};
    move(sq("h2"), sq("e2"));
    ASSERT_TRUE(waitIdle());
    ASSERT_EQ(view.questions.size(), 2);
    EXPECT_EQ(view.questions[0], "计算机赢了!再来一局？");
    // The game that ended is offered for saving (declined here).
    EXPECT_EQ(view.questions[1], "将该对局保存成文件吗?");
    EXPECT_FALSE(state().chessTimerEnabled);
    EXPECT_EQ(state().mySide, kBlack);
    EXPECT_TRUE(view.enabled(Control::KaiZhanBtn));
    EXPECT_TRUE(view.moveLines.isEmpty());
    EXPECT_EQ(lowerPalaceGeneralColour(state().board), kBlack);
    EXPECT_EQ(state().shownTransform, kHalfTurn);
    // Before it starts, the panels and the side buttons already show the
    // new sides, and the chat pane tells how to go on instead of showing the
    // last game's line of play.
    EXPECT_EQ(view.labelColours[Label::MyLabel], LabelColour::Black);
    EXPECT_EQ(view.labelColours[Label::EnemyLabel], LabelColour::Red);
    EXPECT_TRUE(view.checked(Control::RedBtn));
    EXPECT_FALSE(view.checked(Control::BlackBtn));
    EXPECT_EQ(view.chatTexts(), (QStringList{"下一局你执黑，电脑执红先走。", "点击“开战”开始对战!",
                                             "点击“结束”退出该局。"}));

    // Starting it makes the computer open as red.
    engine.forcedVerdict = 0;
    controller->KaiZhanBtnClick();
    ASSERT_TRUE(waitFor([&] { return view.moveLines.size() == 1; }));
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(view.moveLines[0].startsWith("1 红:"));
    EXPECT_EQ(state().sideToMove, kBlack);
    EXPECT_TRUE(view.checked(Control::RedBtn));
}

TEST_F(ControllerTest, DecliningTheNewGameFreezesTheBoard) {
    controller->DirectFightClick();
    engine.forcedVerdict = 2;
    view.answers = {false};
    move(sq("h2"), sq("e2"));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(view.questions, QStringList{"你赢了!再来一局？"});
    EXPECT_EQ(state().sideToMove, kNobody);
    click(sq("b2"));
    EXPECT_FALSE(state().pickedUp);
    // The pane says so, and how to go on.
    const QStringList chat = view.chatTexts();
    ASSERT_GE(chat.size(), 2);
    EXPECT_EQ(chat.mid(chat.size() - 2),
              (QStringList{"对局已结束，棋盘保留终局。", "可悔棋后接着下，或点击“结束”退出该局。"}));
    EXPECT_TRUE(view.enabled(Control::RepentBtn));
    EXPECT_TRUE(view.enabled(Control::EndBtn));
}

TEST_F(ControllerTest, LevelsFromTheMenuAndTheKeys) {
    controller->RuMenClick();  // no game yet: 入门级 acts in any mode
    EXPECT_EQ(state().limits.softMs, 500);
    controller->GaoJiClick();  // but 高级 only against the computer
    EXPECT_EQ(state().limits.softMs, 500);
    controller->DirectFightClick();
    controller->RuMenClick();
    EXPECT_EQ(state().limits.levelCode, 0);
    EXPECT_EQ(state().limits.hardMs, 5000);
    EXPECT_TRUE(view.checked(Control::RuMen));
    EXPECT_EQ(view.chat.back().first, "入门级人机对战!");
    for (int i = 0; i < 5; ++i) controller->levelUp();
    EXPECT_EQ(state().dialogLevel, kGaoJi);
    EXPECT_EQ(state().limits.softMs, 16000);
    controller->levelDown();
    EXPECT_EQ(state().dialogLevel, kZhongJi);
    controller->ZiYouJiClick();
    EXPECT_EQ(state().limits.hardMs, freeLevelTable(controller->settings()).hardMs);
    controller->levelUp();  // the keys leave the free level alone
    EXPECT_EQ(state().dialogLevel, kZiYouJi);
}

TEST_F(ControllerTest, TurningTheBoardKeepsTheGame) {
    controller->DirectFightClick();
    controller->UpDownBtnClick();
    EXPECT_EQ(state().shownTransform, kHalfTurn);
    EXPECT_TRUE(view.myPanelUpper);
    controller->UpDownBtnClick();
    EXPECT_EQ(state().shownTransform, kIdentity);
    EXPECT_FALSE(view.myPanelUpper);

    // In the mirrored view the red cannon on file 二 stands on the left, and
    // its move is still written with red's own file numbers.
    controller->LeftRightBtnClick();
    EXPECT_EQ(state().shownTransform, kMirrorLeftRight);
    move(transformSquare(sq("h2"), kMirrorLeftRight), transformSquare(sq("e2"), kMirrorLeftRight));
    ASSERT_EQ(view.moveLines.size(), 1);
    EXPECT_EQ(view.moveLines[0], "1 红:炮二平五");
    ASSERT_TRUE(waitIdle());
    ASSERT_EQ(view.moveLines.size(), 2);
    // The marks follow the last move into the shown orientation.
    const HistoryRecord& last = state().history.last();
    EXPECT_EQ(view.marks.first, transformSquare(last.origin, kMirrorLeftRight));
    EXPECT_EQ(view.marks.second, transformSquare(last.destination, kMirrorLeftRight));
    controller->LeftRightBtnClick();
    EXPECT_EQ(view.marks.first, last.origin);
}

TEST_F(ControllerTest, ResignationEndsOnTheNextTick) {
    controller->DirectFightClick();
    view.answers = {true};
    controller->FailItemClick();
    EXPECT_EQ(view.chatTexts(), QStringList{"革命尚未成功,同志仍需努力"});
    EXPECT_TRUE(view.messages.isEmpty());
    controller->ChessTimerTimer();
    EXPECT_EQ(view.messages, QStringList{"自己失败了，继续努力！"});
    EXPECT_TRUE(view.enabled(Control::KaiZhanBtn));
    EXPECT_TRUE(view.enabled(Control::EndBtn));
    EXPECT_EQ(view.chatTexts(), (QStringList{"革命尚未成功,同志仍需努力",
                                             "下一局你执红先走，电脑执黑。",
                                             "点击“开战”开始对战!", "点击“结束”退出该局。"}));
}

// Resigning as black: the next game gives the player red again, and the
// panels and side buttons say so before it starts.
TEST_F(ControllerTest, AfterResigningAsBlackThePanelsShowRed) {
    controller->DirectFightClick();
    engine.forcedVerdict = 1;
    view.answers = {true};
    move(sq("h2"), sq("e2"));
    ASSERT_TRUE(waitIdle());
    engine.forcedVerdict = 0;
    controller->KaiZhanBtnClick();  // the player is black; the computer opens
    ASSERT_TRUE(waitFor([&] { return view.moveLines.size() == 1; }));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(view.labelColours[Label::MyLabel], LabelColour::Black);

    view.answers = {true};
    controller->FailItemClick();
    controller->ChessTimerTimer();
    EXPECT_EQ(state().mySide, kRed);
    EXPECT_EQ(lowerPalaceGeneralColour(state().board), kRed);
    EXPECT_EQ(view.labelColours[Label::MyLabel], LabelColour::Red);
    EXPECT_EQ(view.labelColours[Label::EnemyLabel], LabelColour::Black);
    EXPECT_TRUE(view.checked(Control::BlackBtn));
    EXPECT_FALSE(view.checked(Control::RedBtn));
    EXPECT_TRUE(view.chatTexts().contains("下一局你执红先走，电脑执黑。"));
}

TEST_F(ControllerTest, DrawOfferDependsOnTheComputersMaterialAndScore) {
    controller->DirectFightClick();
    controller->DrawItemClick();
    EXPECT_EQ(view.messages, QStringList{"计算机不同意和棋！"});
}

TEST_F(ControllerTest, EndButtonAsksAndClearsTheGame) {
    controller->DirectFightClick();
    view.answers = {false};
    controller->EndBtnClick();
    EXPECT_TRUE(state().mode.versusComputer());
    view.answers = {true};
    controller->EndBtnClick();
    EXPECT_FALSE(state().mode.versusComputer());
    EXPECT_FALSE(view.panelsShown);
    EXPECT_TRUE(view.enabled(Control::DirectFight));
    EXPECT_EQ(view.questions.back(), "真的要退出该局?");
}

}  // namespace
}  // namespace tamsel
