// The demonstration: the computer plays both sides at the demonstration's
// limits until an end rule or the menu stops it, also in the middle of a
// search, and nothing the player can press meanwhile disturbs it.
#include <mutex>
#include <ostream>
#include <vector>

#include "controllerharness.h"
#include "rules/movegen.h"

namespace tamsel {
namespace {

using test::ControllerHarness;
using test::waitFor;

// Fixture for the demonstration tests: it records which side each search was asked to play and
// picks the moves itself, so a test can force an end verdict at a chosen ply or keep the game free
// of captures.
class DemonstrationTest : public ControllerHarness {
protected:
    void SetUp() override {
        ControllerHarness::SetUp();
        // The sides the searches were asked to play, in order.
        engine.chooser = [this](EngineBoard& board, const GameHistory& history, Colour side) {
            {
                // The chooser is called from the search, so appending to `sides` and reading it in
                // sidesPlayed go through the same mutex.
                std::lock_guard lock(sidesMutex);
                sides.push_back(side);
            }
            // With endAfter 7, the search started at history.count 6 (the one whose move makes the
            // seventh ply) sets the forced verdict. endAfter 0 never sets it.
            if (endAfter > 0 && history.count + 1 >= endAfter) engine.forcedVerdict = endVerdict;
            MoveList list;
            generateLegalMoves(board, history, side, list);
            if (list.count == 0) return 0;
            // Quiet moves only when asked, so the fifty-move rule can end it.
            for (int i = 0; quietOnly && i < list.count; ++i) {
                if (board.isEmpty(list.moves[i].destination)) {
                    return list.moves[i].origin * 100 + list.moves[i].destination;
                }
            }
            return list.moves[0].origin * 100 + list.moves[0].destination;
        };
    }
    // Returns a copy taken under the lock, so the caller can read it while searches keep
    // appending.
    std::vector<Colour> sidesPlayed() {
        std::lock_guard lock(sidesMutex);
        return sides;
    }
    // The demonstration is over and has left its board, menus and tips.
    void expectStopped() {
        // After a stop, the controller must be back where it starts: button text, the three help
        // lines in the chat, empty boards and move list, no game, nobody to move, the game buttons
        // off, and no question asked.
        EXPECT_FALSE(state().mode.demonstration());
        EXPECT_EQ(view.controlTexts[Control::YanShi_Change], "演示");
        EXPECT_EQ(view.chatTexts(),
                  (QStringList{"选择“新游戏”进行对战方式选择;",
                               "“开战”前棋盘点击右键选择一些功能操作;", "更多帮助看帮助文件。"}));
        EXPECT_EQ(state().board, EngineBoard());
        EXPECT_EQ(view.board, EngineBoard());
        EXPECT_TRUE(view.moveLines.isEmpty());
        EXPECT_EQ(state().history.count, 0);
        EXPECT_FALSE(state().inGame);
        EXPECT_FALSE(state().mode.versusComputer());
        EXPECT_EQ(state().sideToMove, kNobody);
        for (Control control : {Control::EndBtn, Control::BaiJu, Control::RangZi,
                                Control::RestoreQiJu, Control::KaiZhanBtn}) {
            EXPECT_FALSE(view.enabled(control)) << static_cast<int>(control);
        }
        EXPECT_TRUE(view.enabled(Control::NewGame));
        EXPECT_TRUE(view.enabled(Control::YanShi_Change));
        EXPECT_TRUE(view.questions.isEmpty());
    }

    std::mutex sidesMutex;
    std::vector<Colour> sides;
    int endAfter = 0;  // the search whose move makes this many plies reports endVerdict
    // Copied into engine.forcedVerdict once endAfter is reached; 0 stands for no verdict in the
    // parameter table below.
    int endVerdict = 0;
    // Set from EndRule::quietOnly; only the fifty-move case turns it on.
    bool quietOnly = false;
};

TEST_F(DemonstrationTest, TheComputerPlaysBothSidesAtTheDemonstrationsLimits) {
    // Holding the first search lets the test check the controls and limits while the computer is
    // still thinking.
    engine.gateThinks = true;
    controller->YanShi_ChangeClick();
    EXPECT_TRUE(state().mode.demonstration());
    EXPECT_TRUE(state().inGame);
    EXPECT_EQ(view.controlTexts[Control::YanShi_Change], "结束演示");
    EXPECT_EQ(view.chatTexts(),
              (QStringList{"处于演示状态!", "点击右键选择|结束演示|来关闭演示;"}));
    EXPECT_EQ(view.chat[0].second, ChatKind::Heading);
    EngineBoard initial;
    initial.setInitial();
    EXPECT_EQ(state().board, initial);
    for (Control control : {Control::RepentBtn, Control::DrawItem, Control::FailItem,
                            Control::EndBtn, Control::NewGame, Control::KaiZhanBtn, Control::BaiJu,
                            Control::RedBtn, Control::BlackBtn}) {
        EXPECT_FALSE(view.enabled(control)) << static_cast<int>(control);
    }
    ASSERT_TRUE(waitFor([&] { return engine.running(); }));
    // The engine must have received the demonstration's limits, not the level chosen for games.
    EXPECT_EQ(engine.limits_.levelCode, 0);
    EXPECT_EQ(engine.limits_.softMs, 1000);
    EXPECT_EQ(engine.limits_.hardMs, 2500);

    // The level items keep their hands off the demonstration's limits.
    controller->ChuJiClick();
    EXPECT_EQ(state().limits, kDemoLimits);
    // The board takes no presses; the right press offers the way out.
    click(makeSquare(7, 7));
    EXPECT_FALSE(state().pickedUp);
    // A left press picks nothing up, while a right press still opens the demonstration's own menu,
    // which is the way to end it.
    rightClick(makeSquare(7, 7));
    EXPECT_EQ(view.boardMenus.back(), BoardMenu::Demo);

    engine.gateThinks = false;
    engine.release();
    ASSERT_TRUE(waitFor([&] { return state().history.count >= 6; }));
    const std::vector<Colour> played = sidesPlayed();
    // Searches alternate sides starting with red: indices 0, 2 and 4 are red, and 1, 3 and 5 are
    // black.
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(played[i], i % 2 == 0 ? kRed : kBlack) << i;
    EXPECT_TRUE(view.moveLines.value(0).startsWith("1 红:"));
    EXPECT_TRUE(view.moveLines.value(1).startsWith("2 黑:"));
    // Its own notice stays at the head of the pane while it plays.
    EXPECT_EQ(view.chatTexts().value(0), "处于演示状态!");
    EXPECT_EQ(engine.limits_.softMs, 1000);
    // maxRunning is the highest number of searches that ran at the same time, so 1 means no two
    // ever overlapped.
    EXPECT_EQ(engine.maxRunning, 1);

    controller->YanShi_ChangeClick();
    ASSERT_TRUE(waitIdle());
    expectStopped();
}

TEST_F(DemonstrationTest, EachSearchStartsOnceTheMoveBeforeItHasBeenShown) {
    // With holdLandings, a move is not shown until view.land() is called, so the test can check
    // that the next search waits for it.
    view.holdLandings = true;
    controller->YanShi_ChangeClick();
    ASSERT_TRUE(waitFor([&] { return state().history.count == 1 && state().computerIdle; }));
    // Twenty passes of the event loop give any queued start a chance to run before the count is
    // checked.
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(engine.thinks, 1);
    view.land();
    ASSERT_TRUE(waitFor([&] { return state().history.count == 2 && state().computerIdle; }));
    EXPECT_EQ(engine.thinks, 2);
    // Stopped before the move lands: its landing starts nothing.
    controller->YanShi_ChangeClick();
    view.land();
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(engine.thinks, 2);
    // Nor in a demonstration started again before it lands: only the new
    // demonstration's own move goes on.
    engine.gateThinks = true;
    // Start, stop, start again while the first search is held: only the last demonstration may
    // show a move, which the single pending landing checks.
    controller->YanShi_ChangeClick();
    controller->YanShi_ChangeClick();
    controller->YanShi_ChangeClick();
    ASSERT_TRUE(waitFor([&] { return engine.running(); }));
    engine.gateThinks = false;
    engine.release();
    ASSERT_TRUE(waitFor([&] { return state().history.count == 1 && state().computerIdle; }));
    ASSERT_EQ(view.landings.size(), 1u);
    view.land();
    ASSERT_TRUE(waitFor([&] { return state().history.count == 2 && state().computerIdle; }));
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(engine.thinks, 4);
    EXPECT_EQ(engine.maxRunning, 1);
    view.holdLandings = false;
    view.land();
    controller->YanShi_ChangeClick();
    ASSERT_TRUE(waitIdle());
}

// A record being studied, replaying on its own, gives way to the
// demonstration or to setup.
class FromStudyTest : public DemonstrationTest {
protected:
    // One record, "一局": the initial board string followed by a move text, so that study mode has
    // something to replay.
    std::vector<std::pair<std::string, std::string>> records() const override {
        return {{"一局", std::string(kInitialBoardString) + "P205m817END."}};
    }
};

TEST_F(FromStudyTest, TheDemonstrationAndSetupEndARecordsStudy) {
    open(0);
    ASSERT_TRUE(state().mode.study());
    // ZiDongClick(true) starts the automatic replay timer. The demonstration must stop it and
    // uncheck the item.
    controller->ZiDongClick(true);
    ASSERT_TRUE(controller->qiJuTimerRunning());
    engine.gateThinks = true;
    controller->YanShi_ChangeClick();
    EXPECT_TRUE(state().mode.demonstration());
    EXPECT_FALSE(state().mode.study());
    EXPECT_FALSE(controller->qiJuTimerRunning());
    EXPECT_FALSE(view.checked(Control::ZiDong));
    ASSERT_TRUE(waitFor([&] { return engine.running(); }));
    engine.gateThinks = false;
    engine.release();
    ASSERT_TRUE(waitFor([&] { return state().history.count >= 2; }));
    EXPECT_TRUE(view.moveLines.value(0).startsWith("1 红:"));
    controller->YanShi_ChangeClick();
    ASSERT_TRUE(waitIdle());

    open(0);
    controller->ZiDongClick(true);
    // Setup also ends the study and its timer, and clears the board down to the two generals
    // placed below.
    controller->BaiJuClick();
    EXPECT_TRUE(state().mode.setup());
    EXPECT_FALSE(state().mode.study());
    EXPECT_FALSE(controller->qiJuTimerRunning());
    EngineBoard generals;
    generals.put(4, kGeneral, kBlack);
    generals.put(85, kGeneral, kRed);
    EXPECT_EQ(state().board, generals);
}

// One end condition for the parameterised test. `name` becomes the test suffix and the printed
// value; `verdict` 0 means no forced verdict.
struct EndRule {
    const char* name;
    int verdict;
    bool quietOnly;
};
// Lets gtest print a failing parameter by its name instead of by its raw bytes.
void PrintTo(const EndRule& rule, std::ostream* os) {
    *os << rule.name;
}

class DemonstrationEndTest : public DemonstrationTest,
                             public ::testing::WithParamInterface<EndRule> {};

TEST_P(DemonstrationEndTest, AnEndRuleStopsItWithoutAQuestion) {
    const EndRule rule = GetParam();
    quietOnly = rule.quietOnly;
    if (rule.verdict != 0) {
        // With endAfter 7, the seventh search reports the verdict, so the run must stop after
        // exactly seven searches.
        endAfter = 7;
        endVerdict = rule.verdict;
    }
    controller->YanShi_ChangeClick();
    // The fifty-move case can only end through quiet play, so it needs many searches (at least 100
    // are expected), hence the long timeout.
    ASSERT_TRUE(waitFor([&] { return !state().mode.demonstration(); }, 20000));
    ASSERT_TRUE(waitIdle());
    const int thinks = engine.thinks;
    expectStopped();
    if (rule.verdict != 0)
        EXPECT_EQ(thinks, 7);
    else
        EXPECT_GE(thinks, 100);
    // Nothing plays on.
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(engine.thinks, thinks);
    // An end rule stops the demonstration silently, with no message box.
    EXPECT_TRUE(view.messages.isEmpty());
}

// The lambda turns each case's name into the test suffix, for example
// Rules/DemonstrationEndTest.AnEndRuleStopsItWithoutAQuestion/Mate.
INSTANTIATE_TEST_SUITE_P(Rules, DemonstrationEndTest,
                         ::testing::Values(EndRule{"Mate", 1, false},
                                           EndRule{"NoMoveLeft", 2, false},
                                           EndRule{"Repetition", 3, false},
                                           EndRule{"FiftyMoves", 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DemonstrationTest, StoppedInTheMiddleOfASearchNothingLands) {
    engine.gateThinks = true;
    controller->YanShi_ChangeClick();
    ASSERT_TRUE(waitFor([&] { return engine.running(); }));
    controller->YanShi_ChangeClick();
    // The menu does not wait for the search.
    EXPECT_FALSE(state().mode.demonstration());
    ASSERT_TRUE(waitIdle());
    expectStopped();
    // The held search never returned a move, so only one search was ever started.
    EXPECT_EQ(engine.thinks, 1);

    // Started again, stopped and started while the stopped search winds
    // down: one search at a time, from the initial position.
    controller->YanShi_ChangeClick();
    ASSERT_TRUE(waitFor([&] { return engine.running(); }));
    // Stopping and restarting while the stopped search is still held must not let two searches run
    // together, and play must restart from the first move.
    controller->YanShi_ChangeClick();
    controller->YanShi_ChangeClick();
    EXPECT_TRUE(state().mode.demonstration());
    engine.gateThinks = false;
    engine.release();
    ASSERT_TRUE(waitFor([&] { return state().history.count >= 2; }));
    EXPECT_EQ(engine.maxRunning, 1);
    EXPECT_TRUE(view.moveLines.value(0).startsWith("1 红:"));
    controller->YanShi_ChangeClick();
    ASSERT_TRUE(waitIdle());
    expectStopped();
}

TEST_F(DemonstrationTest, StartedWhileAGameSearchRunsTheGamesMoveNeverLands) {
    // A game against the computer: the player's move starts a held reply search, which the
    // demonstration must interrupt.
    controller->DirectFightClick();
    engine.gateThinks = true;
    move(makeSquare(7, 7), makeSquare(7, 4));
    ASSERT_TRUE(waitFor([&] { return engine.running(); }));
    controller->YanShi_ChangeClick();
    EXPECT_TRUE(state().mode.demonstration());
    EXPECT_FALSE(state().mode.versusComputer());
    EXPECT_EQ(state().history.count, 0);
    EngineBoard initial;
    initial.setInitial();
    EXPECT_EQ(state().board, initial);
    // The game's search is asked to stop; the demonstration's own starts
    // only once that thread has ended.
    ASSERT_TRUE(waitFor([&] { return engine.thinks == 2 && engine.running(); }));
    EXPECT_EQ(engine.maxRunning, 1);
    EXPECT_EQ(state().history.count, 0);
    engine.gateThinks = false;
    engine.release();
    ASSERT_TRUE(waitFor([&] { return state().history.count >= 2; }));
    const std::vector<Colour> played = sidesPlayed();
    // sides[0] is the game's black reply, which was interrupted; sides[1] is the demonstration's
    // first search.
    EXPECT_EQ(played[1], kRed);  // the demonstration opens with red
    controller->YanShi_ChangeClick();
    ASSERT_TRUE(waitIdle());
}

TEST_F(DemonstrationTest, CommandsDuringItLeaveItRunning) {
    engine.gateThinks = true;
    controller->YanShi_ChangeClick();
    ASSERT_TRUE(waitFor([&] { return engine.running(); }));
    // Each of these commands must be ignored while the demonstration runs: no setup, no handicap,
    // no side change, no question and no extra search.
    controller->RepentBtnClick();
    controller->RedBtnClick();
    controller->BlackBtnClick();
    controller->EndBtnClick();
    controller->KaiZhanBtnClick();
    controller->BaiJuClick();
    rightClick(makeSquare(9, 1));
    controller->RangZiClick();
    controller->DrawItemClick();
    controller->FailItemClick();
    controller->ForceMoveBtnClick();
    EXPECT_TRUE(state().mode.demonstration());
    EXPECT_FALSE(state().mode.setup());
    EXPECT_TRUE(state().handicapCode.isEmpty());
    EXPECT_EQ(state().mySide, kRed);
    EXPECT_FALSE(state().mode.versusComputer());
    EXPECT_TRUE(view.questions.isEmpty());
    EXPECT_EQ(engine.thinks, 1);

    // A changed evaluation restarts the search; the demonstration goes on.
    InterfaceSettings settings = controller->settings();
    // Flips evalStyle between 0 and 1 so that applySettings sees a real change.
    settings.evalStyle = 1 - settings.evalStyle;
    controller->applySettings(settings);
    engine.gateThinks = false;
    engine.release();
    ASSERT_TRUE(waitFor([&] { return state().history.count >= 4; }));
    EXPECT_TRUE(state().mode.demonstration());
    EXPECT_EQ(engine.maxRunning, 1);

    // 直接开战 replaces it with a game: the computer plays black only.
    controller->DirectFightClick();
    EXPECT_FALSE(state().mode.demonstration());
    EXPECT_EQ(view.controlTexts[Control::YanShi_Change], "演示");
    ASSERT_TRUE(waitIdle());
    const int thinks = engine.thinks;
    move(makeSquare(7, 7), makeSquare(7, 4));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(engine.thinks, thinks + 1);
    EXPECT_EQ(state().history.count, 2);
    EXPECT_EQ(state().sideToMove, kRed);
}

}  // namespace
}  // namespace tamsel
