// Pieces given as handicap before a game: the right press that decides
// whether the item acts, the code of the removals, their return, and a game
// played from the handicapped position.
#include "controllerharness.h"
#include "rules/movegen.h"

namespace tamsel {
namespace {

using test::ControllerHarness;
using test::waitFor;

class HandicapTest : public ControllerHarness {
protected:
    // The right press that opens the menu, then 让掉.
    void give(Square s) {
        rightClick(s);
        controller->RangZiClick();
    }
    // A game at one machine, prepared: the computer's colour handed back
    // during a game, then resigned.
    void prepareGameAtOneMachine() {
        controller->DirectFightClick();
        controller->BlackBtnClick();
        ASSERT_TRUE(state().mode.sameMachine());
        view.answers.push_back(true);
        controller->FailItemClick();
        controller->ChessTimerTimer();
        ASSERT_TRUE(state().startEnabled);
        ASSERT_TRUE(state().mode.sameMachine());
    }
};

TEST_F(HandicapTest, RemovalsAreCodedByFileRowAndKindAndComeBack) {
    prepareGameAgainstComputer();
    rightClick(82);
    EXPECT_EQ(view.boardMenus.back(), BoardMenu::Handicap);
    EXPECT_TRUE(view.enabled(Control::RangZi));
    controller->RangZiClick();
    EXPECT_EQ(state().handicapCode, "193");  // file 1, row 9, horse
    EXPECT_TRUE(state().board.isEmpty(82));
    EXPECT_EQ(view.board, state().board);
    EXPECT_TRUE(view.enabled(Control::RangZiRedo));
    EXPECT_FALSE(state().inGame);

    // Against the computer the opponent's pieces may be given too.
    give(81);  // red chariot
    give(1);   // black horse
    EXPECT_EQ(state().handicapCode, "193095103");
    // An empty square is not offered; a general is offered but stays.
    rightClick(82);
    EXPECT_FALSE(view.enabled(Control::RangZi));
    give(85);
    EXPECT_EQ(state().handicapCode, "193095103");
    EXPECT_FALSE(state().board.isEmpty(85));

    controller->NewRAndBClick();
    EngineBoard initial;
    initial.setInitial();
    EXPECT_EQ(state().board, initial);
    EXPECT_TRUE(state().handicapCode.isEmpty());
    EXPECT_FALSE(view.enabled(Control::RangZiRedo));
    EXPECT_EQ(view.board, initial);
}

TEST_F(HandicapTest, AGameAgainstTheComputerFromTheHandicappedPosition) {
    prepareGameAgainstComputer();
    give(82);
    give(88);  // both red horses
    EngineBoard expected;
    expected.setInitial();
    expected.remove(82);
    expected.remove(88);
    EXPECT_EQ(state().board, expected);

    controller->KaiZhanBtnClick();
    EXPECT_TRUE(state().inGame);
    EXPECT_EQ(state().startPosition, boardString(expected));
    EXPECT_EQ(state().handicapCode, "193793");
    // In the game the item is gone and does nothing.
    EXPECT_FALSE(view.enabled(Control::RangZi));
    give(81);
    EXPECT_FALSE(state().board.isEmpty(81));

    move(makeSquare(7, 7), makeSquare(7, 4));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(state().history.count, 2);
    EXPECT_EQ(engine.thinks, 1);
    EXPECT_TRUE(view.moveLines[1].startsWith("2 黑:"));
    EXPECT_TRUE(state().board.isEmpty(82));
    EXPECT_TRUE(state().board.isEmpty(88));
}

TEST_F(HandicapTest, AtOneMachineOnlyBeforeTheStart) {
    prepareGameAtOneMachine();
    give(1);
    EXPECT_EQ(state().handicapCode, "103");
    controller->KaiZhanBtnClick();
    EXPECT_TRUE(state().inGame);
    EXPECT_TRUE(state().board.isEmpty(1));
    give(7);
    EXPECT_FALSE(state().board.isEmpty(7));
    controller->NewRAndBClick();
    EXPECT_TRUE(state().board.isEmpty(1));
    // Both colours move in turn from the handicapped position.
    move(makeSquare(7, 7), makeSquare(7, 4));
    move(makeSquare(2, 7), makeSquare(2, 4));
    EXPECT_EQ(state().history.count, 2);
    EXPECT_EQ(engine.thinks, 0);
}

// Handicap is for a prepared game only; a search that was given up and
// still winds down never lands on the handicapped board.
TEST_F(HandicapTest, HandicapAtAwkwardMoments) {
    controller->DirectFightClick();
    engine.gateThinks = true;
    move(makeSquare(7, 7), makeSquare(7, 4));
    ASSERT_TRUE(waitFor([&] { return engine.running(); }));
    give(82);  // in a game: nothing
    EXPECT_TRUE(state().handicapCode.isEmpty());
    EXPECT_FALSE(state().board.isEmpty(82));

    view.answers.push_back(true);
    controller->FailItemClick();
    // The press is made on the resigned game's board; its end, still to be
    // carried out, puts the next game's board up instead of a removal.
    give(82);
    EXPECT_TRUE(state().handicapCode.isEmpty());
    EngineBoard initial;
    initial.setInitial();
    EXPECT_EQ(state().board, initial);
    give(82);
    EXPECT_EQ(state().handicapCode, "193");

    engine.gateThinks = false;
    engine.release();
    ASSERT_TRUE(waitIdle());
    initial.remove(82);
    EXPECT_EQ(state().board, initial);
    // The resigned game's move is not the new game's.
    controller->KaiZhanBtnClick();
    EXPECT_TRUE(state().inGame);
    EXPECT_EQ(state().history.count, 0);
    move(makeSquare(7, 7), makeSquare(7, 4));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(state().history.count, 2);
    EXPECT_EQ(view.moveLines.value(0), "1 红:炮二平五");
    EXPECT_EQ(engine.maxRunning, 1);
}

}  // namespace
}  // namespace tamsel
