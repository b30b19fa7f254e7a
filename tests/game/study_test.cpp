// Studying records of the library: the collection's list, stepping forwards
// and back through branches and variations, the choice buttons, automatic
// replay with injected QiJuTimer ticks, hints, the user's own moves against
// the record, faulty records, and the computer taking a side meanwhile.
#include <gtest/gtest.h>

#include "studyfixture.h"

namespace tamsel {
namespace {

using test::boardOf;
using test::sq;

const std::string kThreeReplies = boardOf("4k4/9/1c4n2/p8/9/8R/9/9/9/5K3 w") +
                                  "C105T000T001m725C514END.V000p205C513END.V001j504C506END.";
const std::string kNested = boardOf("3ak4/4a3n/4b4/4p4/7R1/9/9/9/9/4K4 w") +
                            "C214T000s526C204END.V000x527C203T001s526C304END.V001m927J511END.";
const std::string kStart(kInitialBoardString);

class RecordStudy : public test::StudyTest {
protected:
    std::vector<std::pair<std::string, std::string>> records() const override {
        return {
            {"车将三应", kThreeReplies},
            {"红方三选", kStart + "T000T001P205m817END.V000M817m817END.V001C112m817END."},
            {"黑先", boardOf("rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C2C4/9/RNBAKABNR b") +
                         "m817M213c908C102END."},
            {"空白", std::string(90, 'N')},
            {"嵌套", kNested},
            {"怪着", kStart + "P205Z123END."},
            {"无尾", kStart + "P205"},
            {"误入变着", kStart + "P205V000m817END."},
            {"变着不在", kStart + "P205T000m817END.V001m827END."},
            {"标记过多", kStart + "P205T000T001T002T003T004T005T006T007T008T009T010T011T012"
                                  "T013T014T015T016T017T018T019m817END."},
            {"无子可走", kStart + "P205p511END."},
            {"开头即错", kStart + "Z123END."},
        };
    }

    // Plays black's reply that Next (or a user's move) left to QiJuTimer.
    void tick() {
        ASSERT_TRUE(controller->qiJuTimerRunning());
        controller->QiJuTimerTimer();
    }
};

TEST_F(RecordStudy, CollectionListsNumberedTitlesOnAnEmptyBoard) {
    // Before anything is studied a file may be opened, nothing stepped.
    EXPECT_TRUE(view.enabled(Control::ReadLabel));
    EXPECT_TRUE(view.enabled(Control::BookMenus));
    EXPECT_FALSE(view.enabled(Control::NextLabel));
    controller->BookClick(1);
    ASSERT_EQ(view.moveLines.size(), 12);
    EXPECT_EQ(view.moveLines[0], "1) 车将三应");
    EXPECT_EQ(view.moveLines[11], "12) 开头即错");
    EXPECT_FALSE(view.moveListColoured);
    EXPECT_EQ(view.chat.front(), std::make_pair(QString("测试棋谱"), ChatKind::Heading));
    EXPECT_EQ(controller->chosenBook(), 1);
    EXPECT_EQ(state().board, EngineBoard());
    for (Control c : {Control::NextLabel, Control::BackLabel, Control::ZiDong}) {
        EXPECT_FALSE(view.enabled(c));
    }
    // A menu place without a collection changes nothing.
    controller->BookClick(2);
    EXPECT_EQ(view.moveLines.size(), 12);
    // A double click past the collection's end opens nothing.
    controller->QiJuListBoxDblClick(12);
    EXPECT_FALSE(state().mode.study());
}

TEST_F(RecordStudy, OpeningARecordShowsItsTitleAndTheStudyControls) {
    open(0);
    EXPECT_TRUE(state().mode.study());
    EXPECT_EQ(state().mySide, kRed);
    EXPECT_EQ(state().sideToMove, kRed);
    EXPECT_EQ(state().shownTransform, kIdentity);
    EXPECT_EQ(boardString(state().board), kThreeReplies.substr(0, 90));
    EXPECT_EQ(view.chatTexts(),
              (QStringList{"棋谱研究", "1) 车将三应", "可自己走试试!", "双击棋盘获得提示!",
                           "上下箭头可控制上下回合!", "当遇到疑问时，可让计算机走棋给以帮助！"}));
    for (Control c : {Control::NextLabel, Control::BackLabel, Control::ReadLabel, Control::Save,
                      Control::SaveAs, Control::ZiDong, Control::RedBtn, Control::Com_Black,
                      Control::LeftRightBtn, Control::UpDownBtn}) {
        EXPECT_TRUE(view.enabled(c)) << static_cast<int>(c);
    }
    EXPECT_TRUE(view.panelsShown);
    EXPECT_FALSE(controller->qiJuTimerRunning());
}

TEST_F(RecordStudy, BranchOfThreeIsChosenTakenBackAndOfferedAgain) {
    open(0);
    controller->NextLabelClick();
    EXPECT_EQ(state().history.count, 1);
    EXPECT_EQ(canonical().kinds[sq("e4")], kChariot);
    EXPECT_EQ(state().sideToMove, kBlack);
    EXPECT_FALSE(view.enabled(Control::NextLabel));
    EXPECT_FALSE(view.enabled(Control::BackLabel));
    EXPECT_TRUE(view.moveLines.size() == 12) << "stepping adds no list lines";

    tick();  // black's turn: the record branches
    EXPECT_TRUE(state().choicePending);
    EXPECT_EQ(view.choiceButtons, (QStringList{"马７退５", "炮２平５", "将５平４"}));
    EXPECT_EQ(view.chatTexts(), (QStringList{"1) 车将三应", "黑方有以下3种应招,希望它走:"}));
    EXPECT_FALSE(view.enabled(Control::RedBtn));
    // While choosing, no piece can be picked, Back and the hint do nothing.
    click(sq("e4"));
    EXPECT_FALSE(state().pickedUp);
    controller->BackLabelClick();
    EXPECT_EQ(state().history.count, 1);
    controller->ChessImageDblClick();
    EXPECT_EQ(view.choiceButtons.size(), 3);

    controller->ChoiceButtonClick(1);
    EXPECT_FALSE(state().choicePending);
    EXPECT_EQ(canonical().kinds[sq("e7")], kCannon);
    EXPECT_TRUE(view.choiceButtons.isEmpty());
    EXPECT_EQ(view.chatTexts(), QStringList{"1) 车将三应"});
    EXPECT_EQ(state().sideToMove, kRed);
    EXPECT_TRUE(view.enabled(Control::RedBtn));

    // Back takes black's choice and red's move before it: red to move at
    // the start, and the branch comes again.
    controller->BackLabelClick();
    EXPECT_EQ(state().history.count, 0);
    EXPECT_EQ(boardString(state().board), kThreeReplies.substr(0, 90));
    EXPECT_EQ(state().sideToMove, kRed);
    EXPECT_TRUE(view.enabled(Control::NextLabel));
    controller->NextLabelClick();
    tick();
    EXPECT_EQ(view.choiceButtons.size(), 3);

    // The third choice runs its own variation to its end.
    controller->ChoiceButtonClick(2);
    EXPECT_EQ(canonical().kinds[sq("d9")], kGeneral);
    controller->NextLabelClick();
    EXPECT_EQ(canonical().kinds[sq("d4")], kChariot);
    tick();
    EXPECT_EQ(view.chatTexts(), (QStringList{"1) 车将三应", "该棋局到此结束！"}));
    EXPECT_EQ(state().sideToMove, kNobody);
    EXPECT_FALSE(view.enabled(Control::NextLabel));
    EXPECT_FALSE(controller->qiJuTimerRunning());
    EXPECT_EQ(view.sounds.back(), Sound::End);
    // Back from the end returns to red to move, before red's last move.
    controller->BackLabelClick();
    EXPECT_EQ(state().history.count, 2);
    EXPECT_EQ(state().sideToMove, kRed);
    EXPECT_TRUE(view.enabled(Control::NextLabel));
}

TEST_F(RecordStudy, UsersOwnMoveMayBeAnyAlternative) {
    open(1);
    controller->ChessImageDblClick();
    EXPECT_EQ(view.chatTexts(),
              (QStringList{"2) 红方三选", "可以走以下走法：", "炮二平五", "马八进七", "车一进二"}));

    move("a0", "a1");
    EXPECT_EQ(view.chat.back().first, "非棋谱正规走法，再想想？");
    EXPECT_EQ(state().history.count, 0);
    EXPECT_EQ(boardString(state().board), kStart);

    move("b0", "c2");  // the first variation's move
    ASSERT_EQ(state().history.count, 1);
    EXPECT_EQ(state().sideToMove, kBlack);
    EXPECT_FALSE(view.enabled(Control::NextLabel));
    EXPECT_EQ(view.animations.back().delayMs, 0);
    tick();
    EXPECT_EQ(state().history.count, 2);
    EXPECT_EQ(canonical().kinds[sq("g7")], kHorse);
    EXPECT_EQ(state().sideToMove, kRed);
    controller->NextLabelClick();
    EXPECT_EQ(view.chat.back().first, "该棋局到此结束！");

    // Back and the main line's move instead.
    controller->BackLabelClick();
    EXPECT_EQ(state().history.count, 0);
    move("h2", "e2");
    EXPECT_EQ(state().history.count, 1);
    tick();
    EXPECT_EQ(state().history.count, 2);
}

TEST_F(RecordStudy, RecordThatBlackBeginsOpensAfterBlacksMove) {
    open(2);
    EXPECT_EQ(state().history.count, 1);
    EXPECT_EQ(canonical().kinds[sq("g7")], kHorse);
    EXPECT_EQ(canonical().colours[sq("g7")], kBlack);
    EXPECT_EQ(state().sideToMove, kRed);
    move("h0", "g2");
    EXPECT_EQ(state().history.count, 2);
}

TEST_F(RecordStudy, EmptyRecordHasNothingToStep) {
    open(3);
    EXPECT_EQ(state().board, EngineBoard());
    controller->NextLabelClick();
    EXPECT_EQ(state().history.count, 0);
    EXPECT_EQ(view.chat.back().first, "该棋局到此结束！");
    EXPECT_FALSE(view.enabled(Control::NextLabel));
    controller->BackLabelClick();  // nothing was made: nothing happens
    EXPECT_EQ(state().history.count, 0);
}

TEST_F(RecordStudy, VariationsBranchAgainInsideAVariation) {
    open(4);
    controller->NextLabelClick();
    tick();
    EXPECT_EQ(view.choiceButtons, (QStringList{"士５退６", "象５退７"}));
    controller->ChoiceButtonClick(1);
    controller->NextLabelClick();
    tick();
    EXPECT_EQ(view.choiceButtons, (QStringList{"士５退６", "马９退７"}));
    EXPECT_EQ(view.chatTexts()[1], "黑方有以下2种应招,希望它走:");
    controller->ChoiceButtonClick(1);
    EXPECT_EQ(canonical().kinds[sq("g9")], kHorse);
    controller->NextLabelClick();
    tick();
    EXPECT_EQ(view.chat.back().first, "该棋局到此结束！");
    EXPECT_EQ(state().history.count, 5);

    // Back from the inner variation's end offers the inner branch again.
    controller->BackLabelClick();
    EXPECT_EQ(state().history.count, 4);
    controller->BackLabelClick();
    EXPECT_EQ(state().history.count, 2);
    controller->NextLabelClick();
    tick();
    EXPECT_EQ(view.choiceButtons, (QStringList{"士５退６", "马９退７"}));
}

TEST_F(RecordStudy, FaultyRecordsAreReportedAndStepNoFurther) {
    for (int index = 5; index <= 11; ++index) {
        open(index);
        controller->NextLabelClick();
        if (controller->qiJuTimerRunning()) controller->QiJuTimerTimer();
        const int played = state().history.count;
        EXPECT_TRUE(view.chatTexts().contains("该对局有误,请写信告诉我.")) << index;
        EXPECT_FALSE(view.enabled(Control::NextLabel)) << index;
        EXPECT_FALSE(controller->qiJuTimerRunning()) << index;
        EXPECT_FALSE(state().choicePending) << index;
        EXPECT_EQ(played, index == 11 ? 0 : 1) << index;
        controller->NextLabelClick();
        EXPECT_EQ(state().history.count, played) << index;
        // What was played can still be taken back.
        controller->BackLabelClick();
        EXPECT_EQ(state().history.count, 0) << index;
    }
}

TEST_F(RecordStudy, AutomaticReplayPlaysOneMoveATickAndWaitsAtBranches) {
    open(2);
    controller->ZiDongClick(true);
    EXPECT_TRUE(controller->qiJuTimerRunning());
    EXPECT_FALSE(view.enabled(Control::NextLabel));
    EXPECT_FALSE(view.enabled(Control::RedBtn));
    EXPECT_EQ(state().sideToMove, kBlack);
    int ticks = 0;
    while (controller->qiJuTimerRunning() && ticks < 20) {
        controller->QiJuTimerTimer();
        ++ticks;
    }
    EXPECT_EQ(state().history.count, 4);
    EXPECT_EQ(ticks, 4);  // three moves, then the end
    EXPECT_EQ(view.chat.back().first, "该棋局到此结束！");

    open(0);  // choosing a collection releases the switch
    EXPECT_FALSE(controller->qiJuTimerRunning());
    controller->ZiDongClick(true);
    controller->QiJuTimerTimer();  // red's move
    controller->QiJuTimerTimer();  // the branch
    EXPECT_TRUE(state().choicePending);
    controller->QiJuTimerTimer();
    EXPECT_FALSE(controller->qiJuTimerRunning());
    controller->ChoiceButtonClick(0);
    EXPECT_TRUE(controller->qiJuTimerRunning());
    controller->QiJuTimerTimer();
    EXPECT_EQ(state().history.count, 3);
    controller->QiJuTimerTimer();
    EXPECT_EQ(view.chat.back().first, "该棋局到此结束！");

    // Released after red's move, the reply is played at once.
    open(0);
    controller->ZiDongClick(true);
    controller->QiJuTimerTimer();
    controller->ZiDongClick(false);
    EXPECT_EQ(view.choiceButtons.size(), 3);
    EXPECT_TRUE(view.enabled(Control::NextLabel));
    // Another collection stops the replay first.
    controller->ZiDongClick(true);
    controller->BookClick(1);
    EXPECT_FALSE(controller->qiJuTimerRunning());
    EXPECT_FALSE(view.checked(Control::ZiDong));
}

TEST_F(RecordStudy, TurnedBoardStillFollowsTheRecord) {
    open(1);
    controller->UpDownBtnClick();
    ASSERT_EQ(state().shownTransform, kHalfTurn);
    move("i0", "i2");
    ASSERT_EQ(state().history.count, 1);
    tick();
    EXPECT_EQ(canonical().kinds[sq("g7")], kHorse);
    EXPECT_EQ(canonical().kinds[sq("i2")], kChariot);
    controller->BackLabelClick();
    EXPECT_EQ(boardString(canonical()), kStart);
}

TEST_F(RecordStudy, ComputerTakesASideAndTheEndButtonReturnsToTheRecord) {
    open(0);
    controller->NextLabelClick();
    tick();
    controller->ChoiceButtonClick(0);
    const EngineBoard studied = state().board;
    ASSERT_EQ(state().history.count, 2);

    controller->RedBtnClick();  // the computer plays red, the user black
    EXPECT_TRUE(state().mode.versusComputer());
    ASSERT_TRUE(waitIdle());
    ASSERT_EQ(state().history.count, 3);
    EXPECT_EQ(state().history.last().extra, 0u);
    EXPECT_EQ(state().sideToMove, kBlack);
    // Hints are the record's, not for a game against the computer.
    const QStringList before = view.chatTexts();
    controller->ChessImageDblClick();
    EXPECT_EQ(view.chatTexts(), before);

    view.answers = {true};
    controller->EndBtnClick();
    EXPECT_FALSE(state().mode.versusComputer());
    EXPECT_TRUE(state().mode.study());
    EXPECT_EQ(state().history.count, 2);
    EXPECT_EQ(state().board, studied);
    EXPECT_EQ(state().mySide, kRed);
    EXPECT_EQ(state().sideToMove, kRed);
    EXPECT_EQ(view.chatTexts().back(), "通过点击左栏图标可转到人机对战!");
    EXPECT_TRUE(view.enabled(Control::NextLabel));
    controller->NextLabelClick();
    EXPECT_EQ(state().history.count, 3);
    EXPECT_EQ(state().history.last().extra,
              static_cast<std::uint32_t>(kThreeReplies.find("C514") + 1));
}

TEST_F(RecordStudy, NewGameEndsTheStudy) {
    open(0);
    controller->ZiDongClick(true);
    controller->DirectFightClick();
    EXPECT_FALSE(state().mode.study());
    EXPECT_FALSE(controller->qiJuTimerRunning());
    EXPECT_EQ(controller->chosenBook(), 0);
    // Titles are gone; a double click on the move list opens nothing.
    controller->QiJuListBoxDblClick(0);
    EXPECT_FALSE(state().mode.study());
}

}  // namespace
}  // namespace tamsel
