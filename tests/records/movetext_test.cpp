/*
 * Checks the Chinese move texts: MoveText builds one from a board and two squares, moveCodeText
 * from a bare move code, moveListLine numbers and labels a ply, and the numeral helpers cover
 * files 1 to 9. Board cases name squares as integers 0..89, row times nine plus column, and each
 * is repeated on the half-turned board at 89 minus each square, where the text must not change.
 * Empty or off-board sources give an empty text, and a code that does not fit gives a partial or
 * empty one.
 */
#include "records/movetext.h"

#include <gtest/gtest.h>

#include "rules/boardtransform.h"
#include "rules/fen.h"

namespace tamsel {
namespace {

// Returns the board from a FEN, dropping the side to move.
EngineBoard fromFen(const char* fen) {
    EngineBoard board;
    Colour side;
    EXPECT_TRUE(parseFen(fen, board, side)) << fen;
    return board;
}

struct TextCase {
    const char* what;
    const char* fen;
    // Squares as integers, so 70 is row 7, column 7, the red cannon on file 2 at the start.
    int from, to;
    const char* text;
};

// Each position is also checked half-turned (black at the bottom): the texts
// are taken relative to the mover's side, so they must not change.
TEST(MoveText, BoardMovesInBothOrientations) {
    const char* start = "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w";
    const TextCase cases[] = {
        {"central cannon", start, 70, 67, "炮二平五"},
        {"black horse", start, 7, 24, "马８进７"},
        {"red horse", start, 82, 65, "马八进七"},
        {"red chariot up", start, 89, 71, "车一进二"},
        {"black chariot down", start, 0, 18, "车１进２"},
        {"red elephant", start, 87, 67, "相三进五"},
        {"red advisor", start, 84, 76, "士六进五"},
        {"black advisor", start, 3, 13, "士４进５"},
        {"red general up", "3k5/9/9/9/9/9/9/9/9/4K4 w", 85, 76, "帅五进一"},
        {"red general traverse", "3k5/9/9/9/9/9/9/9/9/4K4 w", 85, 84, "帅五平六"},
        {"black general down", "3k5/9/9/9/9/9/9/9/9/4K4 w", 3, 12, "将４进１"},
        {"red cannon retreat", "3k5/9/9/9/9/9/4C4/9/9/4K4 w", 58, 76, "炮五退二"},
        {"soldier traverse left", "3k5/9/9/9/2P6/9/9/9/9/4K4 w", 38, 37, "兵七平八"},
        {"soldier traverse right", "3k5/9/9/9/2P6/9/9/9/9/4K4 w", 38, 39, "兵七平六"},
        {"soldier forward", "3k5/9/9/9/2P6/9/9/9/9/4K4 w", 38, 29, "兵七进一"},
        {"front chariot", "3k5/9/9/4R4/9/9/4R4/9/9/3K5 w", 31, 32, "前车平四"},
        {"rear chariot", "3k5/9/9/4R4/9/9/4R4/9/9/3K5 w", 58, 57, "后车平六"},
        {"black front cannon", "4k4/9/4c4/9/9/4c4/9/9/9/3K5 w", 49, 58, "前炮进１"},
        {"black rear cannon", "4k4/9/4c4/9/9/4c4/9/9/9/3K5 w", 22, 21, "后炮平４"},
        {"elephants share a file", "3k5/9/9/9/9/9/2B6/9/9/2B1K4 w", 83, 67, "相七进五"},
        {"horse retreat", "3k5/9/9/9/9/9/9/6N2/9/4K4 w", 69, 86, "马三退四"},
    };
    for (const TextCase& c : cases) {
        EngineBoard board = fromFen(c.fen);
        EXPECT_EQ(MoveText(board, c.from, c.to), c.text) << c.what;
        transformBoard(board, kHalfTurn);
        EXPECT_EQ(MoveText(board, 89 - c.from, 89 - c.to), c.text) << c.what << " (turned)";
    }
}

TEST(MoveText, ThreeSoldiersOnOneFile) {
    // Three red soldiers on one file at squares 22, 31 and 40; only the topmost is front, and both
    // lower ones are named rear.
    EngineBoard board = fromFen("3k5/9/4P4/4P4/4P4/9/9/9/9/3K5 w");
    EXPECT_EQ(MoveText(board, 22, 21), "前兵平六");
    EXPECT_EQ(MoveText(board, 31, 30), "后兵平六");
    EXPECT_EQ(MoveText(board, 40, 39), "后兵平六");
    transformBoard(board, kHalfTurn);  // red at the top now
    // After the half turn the same soldier, now at 67, is still front.
    EXPECT_EQ(MoveText(board, 89 - 22, 89 - 21), "前兵平六");
}

TEST(MoveText, EmptyOrInvalidSource) {
    EngineBoard board;
    board.setInitial();
    // 40 is an empty square, while 90 and -1 lie off the board; each gives an empty text.
    EXPECT_EQ(MoveText(board, 40, 41), "");
    EXPECT_EQ(MoveText(board, 90, 41), "");
    EXPECT_EQ(MoveText(board, -1, 41), "");
}

TEST(MoveText, NoGeneralInTheLowerPalaceCountsRedAsBottom) {
    EngineBoard board;
    // A lone red cannon with no generals: red is still read as playing from the bottom, so the
    // text matches the opening case.
    board.put(70, kCannon, kRed);
    EXPECT_EQ(MoveText(board, 70, 67), "炮二平五");
}

TEST(MoveCodeText, PlainAndPositionForms) {
    const struct {
        const char* code;
        const char* text;
    } cases[] = {
        {"P205", "炮二平五"},
        {"m817", "马８进７"},
        {"C112", "车一进二"},
        {"c922", "车９退２"},
        {"J511", "帅五进一"},
        {"J513", "帅五进一"},  // a general moves one row whatever the digit
        {"j406", "将４平６"},
        {"B705", "兵七平五"},
        {"B712", "兵七进二"},
        {"B721", "兵七一"},    // soldiers never retreat
        {"M805", "马八五"},    // horses never traverse
        {"X315", "相三进五"},
        {"s425", "士４退５"},
        {"QC12", "前车进二"},
        {"hp03", "后炮平３"},
        {"Hm21", "后马退１"},
        {"qB14", "前兵进四"},
        {"C012", "车进二"},    // digit outside 1..9 gives an empty numeral
        {"P20x", "炮二平"},
        {"Z123", ""},
        {"P2", ""},
    };
    // moveCodeText needs no board, so front and rear forms are rendered from the code alone.
    for (const auto& c : cases) EXPECT_EQ(moveCodeText(c.code), c.text) << c.code;
}

TEST(MoveListLine, LabelFollowsPlyParity) {
    // The number is ply + 1 and even plies are red: ply 10 gives 11 and red.
    EXPECT_EQ(moveListLine(0, "炮二平五"), "1 红:炮二平五");
    EXPECT_EQ(moveListLine(1, "马８进７"), "2 黑:马８进７");
    EXPECT_EQ(moveListLine(10, "x"), "11 红:x");
}

TEST(Numerals, RangeOneToNine) {
    EXPECT_EQ(RedNumeral(1), "一");
    EXPECT_EQ(RedNumeral(9), "九");
    EXPECT_EQ(BlackNumeral(5), "５");
    // Values outside 1..9 give empty text for both colours.
    for (int n : {-1, 0, 10}) {
        EXPECT_EQ(RedNumeral(n), "");
        EXPECT_EQ(BlackNumeral(n), "");
    }
}

}  // namespace
}  // namespace tamsel
