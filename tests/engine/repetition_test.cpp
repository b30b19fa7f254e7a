#include "engine/repetition.h"

#include <gtest/gtest.h>

#include "rules/fen.h"

namespace tamsel {
namespace {

// A path of `length` quiet records whose positions all differ from the
// current one, except those the test marks as repeats.
class RepetitionTest : public ::testing::Test {
protected:
    void SetUp() override {
        position.board.setInitial();
        position.hash = 0xabcdef;
        setPath(12);
    }
    void setPath(int length) {
        position.pathLength = length;
        position.quietCount = length;
        for (int i = 0; i < length; ++i) {
            HistoryRecord& r = position.path[i];
            r = HistoryRecord{};
            r.origin = 10;
            r.destination = 11;
            r.hash = 1000 + i;
        }
    }
    HistoryRecord& back(int plies) { return position.path[position.pathLength - plies]; }
    SearchPosition position;
};

TEST_F(RepetitionTest, NeedsSixQuietPliesAndStopsAtANullMove) {
    back(4).hash = position.hash;
    EXPECT_EQ(repetitionResult(position), kRepetition);
    position.quietCount = 5;
    EXPECT_EQ(repetitionResult(position), kNoRepetition);
    // Only back as far as the quiet run reaches.
    position.quietCount = 6;
    back(4).hash = 1;
    back(8).hash = position.hash;
    EXPECT_EQ(repetitionResult(position), kNoRepetition);
    position.quietCount = 12;
    EXPECT_EQ(repetitionResult(position), kRepetition);
    // A null move between the repeats hides them.
    back(6).origin = back(6).destination = 0;
    EXPECT_EQ(repetitionResult(position), kNoRepetition);
    // The other parity is never compared.
    back(6) = HistoryRecord{};
    back(6).origin = 10;
    back(8).hash = 1;
    back(5).hash = position.hash;
    EXPECT_EQ(repetitionResult(position), kNoRepetition);
}

TEST_F(RepetitionTest, WhoKeepsChecking) {
    struct Case {
        bool ownLast, theirLast;      // records L-2, L-1
        bool beforeRepeat, atRepeat;  // records j-1, j
        int repeatBack;               // L - j
        RepetitionResult expected;
    };
    const Case cases[] = {
        // The side to move checked and the opponent did not: its own perpetual.
        {true, false, false, false, 4, kOwnPerpetual},
        {true, false, true, true, 4, kOwnPerpetual},
        // The opponent checked into the repeat and keeps checking.
        {false, true, true, false, 4, kOpponentPerpetual},
        {true, true, true, false, 8, kOpponentPerpetual},
        {false, true, true, false, 10, kDistantCheck},
        // Checks on both sides of the repeat, or none: the chase test decides.
        {false, true, true, true, 4, kRepetition},
        {false, false, true, false, 4, kRepetition},
        {false, false, false, false, 4, kRepetition},
        {false, true, false, false, 4, kRepetition},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ownLast << c.theirLast << c.beforeRepeat
                                        << c.atRepeat << " " << c.repeatBack);
        setPath(12);
        back(2).gaveCheck = c.ownLast;
        back(1).gaveCheck = c.theirLast;
        HistoryRecord& repeat = back(c.repeatBack);
        repeat.hash = position.hash;
        repeat.gaveCheck = c.atRepeat;
        back(c.repeatBack + 1).gaveCheck = c.beforeRepeat;
        EXPECT_EQ(repetitionResult(position), c.expected);
    }
}

// The last two moves are given as text; the board is the position after them.
struct ChaseCase {
    const char* fen;
    const char* ours;    // the side to move's last move
    const char* theirs;  // the opponent's last move
    int expected;
};

class ChaseTest : public ::testing::TestWithParam<ChaseCase> {};

TEST_P(ChaseTest, Scores) {
    const ChaseCase& c = GetParam();
    SearchPosition p;
    Colour side;
    ASSERT_TRUE(parseFen(c.fen, p.board, side));
    p.sideToMove = side;
    p.opponent = opponent(side);
    p.pathLength = 10;
    Square from, to;
    ASSERT_TRUE(parseCoordinateMove(c.ours, from, to));
    p.path[8].origin = static_cast<std::uint8_t>(from);
    p.path[8].destination = static_cast<std::uint8_t>(to);
    ASSERT_TRUE(parseCoordinateMove(c.theirs, from, to));
    p.path[9].origin = static_cast<std::uint8_t>(from);
    p.path[9].destination = static_cast<std::uint8_t>(to);
    EXPECT_EQ(chaseScore(p), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Repetition, ChaseTest,
    ::testing::Values(
        // Black's chariot comes next to red's horse on an open file: black chases.
        ChaseCase{"3k5/9/9/9/9/2r6/9/2N6/9/4K4 w - - 0 1", "b0c2", "c9c4", 10000},
        // The same with a piece between them: no chase.
        ChaseCase{"3k5/9/9/9/9/2r6/2p6/2N6/9/4K4 w - - 0 1", "b0c2", "c9c4", 0},
        // Chariot against chariot never counts.
        ChaseCase{"3k5/9/9/9/9/2r6/9/2R6/9/4K4 w - - 0 1", "b2c2", "c9c4", 0},
        // The chariot fled from red's cannon, which had a screen to it.
        ChaseCase{"3k5/9/9/9/3r5/9/2p6/2C6/9/4K4 w - - 0 1", "b2c2", "c5d5", -10000},
        ChaseCase{"3k5/9/9/9/3r5/9/9/2C6/9/4K4 w - - 0 1", "b2c2", "c5d5", 0},
        // A cannon over one screen attacks a horse.
        ChaseCase{"3k5/9/9/9/2c6/9/2p6/2N6/9/4K4 w - - 0 1", "b0c2", "a5c5", 10000},
        ChaseCase{"3k5/9/9/9/2c6/9/9/2N6/9/4K4 w - - 0 1", "b0c2", "a5c5", 0},
        // Horse against horse: a chase unless ours can take back (its leg c3).
        ChaseCase{"3k5/9/9/9/9/3n5/2p6/2N6/9/4K4 w - - 0 1", "b0c2", "e6d4", 10000},
        ChaseCase{"3k5/9/9/9/9/3n5/9/2N6/9/4K4 w - - 0 1", "b0c2", "e6d4", 0},
        // A horse jump blocked by its own leg (d3), or against another piece: 0.
        ChaseCase{"3k5/9/9/9/9/3n5/3p5/2N6/9/4K4 w - - 0 1", "b0c2", "e6d4", 0},
        ChaseCase{"3k5/9/9/9/9/3n5/3p5/2C6/9/4K4 w - - 0 1", "b2c2", "e6d4", 0}));

}  // namespace
}  // namespace tamsel
