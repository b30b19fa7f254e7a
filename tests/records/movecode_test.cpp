// Move codes found on positions: which piece a code moves, the fallback on
// the lower of two pieces on one file, the front and rear forms, codes that
// describe nothing, and matching a move against a record's alternatives.
#include "records/movecode.h"

#include <gtest/gtest.h>

#include <string>

#include "rules/fen.h"
#include "rules/movegen.h"

namespace tamsel {
namespace {

// Parses a FEN and returns just the board, dropping the side to move.
EngineBoard fromFen(const char* fen) {
    EngineBoard board;
    Colour side;
    EXPECT_TRUE(parseFen(fen, board, side)) << fen;
    return board;
}

// Takes column first, the order the cases write squares in, and swaps it for makeSquare.
Square at(int column, int row) {
    return makeSquare(row, column);
}

// The opening position with red to move.
constexpr const char* kStart = "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w";

TEST(DecodeMoveCode, OpeningMovesAndTheirTexts) {
    EngineBoard board = fromFen(kStart);
    GameHistory history;
    // In P205 the letter names a red cannon, 2 its file, 0 a traverse and 5 the target file; the
    // result carries both squares and the Chinese text.
    const DecodedMove cannon = DecodeMoveCode(board, history, "P205");
    EXPECT_EQ(cannon.from, at(7, 7));
    EXPECT_EQ(cannon.to, at(4, 7));
    EXPECT_EQ(cannon.text, "炮二平五");
    // The cannon move is played so that the horse code is read with black to move on the changed
    // board.
    ASSERT_TRUE(playMove(board, history, cannon.from, cannon.to));

    const DecodedMove horse = DecodeMoveCode(board, history, "m817");
    EXPECT_EQ(horse.from, at(7, 0));
    EXPECT_EQ(horse.to, at(6, 2));
    EXPECT_EQ(horse.text, "马８进７");
}

struct CodeCase {
    const char* what;
    const char* fen;
    const char* code;
    Square from, to;  // -1: the code moves nothing
};

TEST(DecodeMoveCode, FindsThePieceAndItsTarget) {
    // Two red cannons on file 2; the upper one is screened from e4 by its own
    // horse, the lower one reaches e2.
    const char* cannons = "4k4/9/9/9/4P4/5N1C1/9/7C1/9/4K4 w";
    // Two red chariots on one file, so the front and rear forms choose between them.
    const char* chariots = "5k3/9/9/9/9/9/3R5/9/3R5/4K4 w";
    // Black soldiers with two files holding two each; the front and rear forms work on the first
    // such file.
    const char* soldiers = "4k4/9/9/9/9/p8/1p5p1/1p5p1/9/4K4 w";
    const char* redSoldiers = "4k4/9/9/2P3P2/2P6/6P2/9/9/9/4K4 w";
    const CodeCase cases[] = {
        {"upper cannon blocked: the lower one moves", cannons, "P205", at(7, 7), at(4, 7)},
        {"upper cannon free: it moves", cannons, "P211", at(7, 5), at(7, 4)},
        {"front red chariot is the upper one", chariots, "QC11", at(3, 6), at(3, 5)},
        {"rear red chariot is the lower one", chariots, "HC11", at(3, 8), at(3, 7)},
        {"lower-case front form reads the same", chariots, "qC11", at(3, 6), at(3, 5)},
        {"black front soldier: the lower of the first file with two", soldiers, "qb11", at(1, 7),
         at(1, 8)},
        {"black rear soldier: the upper of that file", soldiers, "hb01", at(1, 6), at(0, 6)},
        {"red front soldier: the upper of the first file with two", redSoldiers, "QB11", at(2, 3),
         at(2, 2)},
        {"red rear soldier traverses", redSoldiers, "HB06", at(2, 4), at(3, 4)},
        {"horse, two files: one row", kStart, "M817", at(1, 9), at(2, 7)},
        {"horse, one file: two rows", kStart, "M819", at(1, 9), at(0, 7)},
        {"elephant", kStart, "X315", at(6, 9), at(4, 7)},
        {"advisor", kStart, "S415", at(5, 9), at(4, 8)},
        {"black elephant", kStart, "x315", at(2, 0), at(4, 2)},
        {"black chariot advances down the board", kStart, "c112", at(0, 0), at(0, 2)},
        {"soldier advance", kStart, "B711", at(2, 6), at(2, 5)},
    };
    for (const CodeCase& c : cases) {
        EngineBoard board = fromFen(c.fen);
        const EngineBoard before = board;
        GameHistory history;
        // Each case decodes on a fresh board and empty history, and the board is compared with its
        // untouched copy afterwards.
        const DecodedMove move = DecodeMoveCode(board, history, c.code);
        EXPECT_EQ(move.from, c.from) << c.what;
        EXPECT_EQ(move.to, c.to) << c.what;
        EXPECT_EQ(board, before) << c.what << ": the board is only read";
    }
}

TEST(DecodeMoveCode, CodesThatDescribeNoMove) {
    const char* general = "3k5/9/9/9/9/9/9/9/9/4K4 w";
    const CodeCase cases[] = {
        {"horse files three apart", kStart, "M215", -1, -1},
        {"horse traverse", kStart, "M203", -1, -1},
        {"elephant files one apart", kStart, "X324", -1, -1},
        {"advisor files two apart", kStart, "S416", -1, -1},
        {"soldier retreat", kStart, "B721", -1, -1},
        {"no piece of that kind on the file", kStart, "P511", -1, -1},
        {"file digit 0", kStart, "C011", -1, -1},
        {"distance 0", kStart, "C110", -1, -1},
        {"action 3", kStart, "C131", -1, -1},
        {"off the board", kStart, "C122", -1, -1},
        {"onto its own piece", kStart, "C102", -1, -1},
        {"traverse onto its own file", kStart, "C101", -1, -1},
        {"front form of an elephant", kStart, "QX11", -1, -1},
        {"no soldier shares a file", kStart, "QB11", -1, -1},
        {"unknown letter", kStart, "Z211", -1, -1},
        {"short code", kStart, "P20", -1, -1},
        {"empty board", "9/9/9/9/9/9/9/9/9/9 w", "P205", -1, -1},
        // A general code has no second choice: an illegal step is still its
        // move (the general walks into the file of the black one).
        {"general ignores legality", general, "J506", at(4, 9), at(3, 9)},
    };
    for (const CodeCase& c : cases) {
        EngineBoard board;
        Colour side;
        // Only the all-empty FEN is allowed to fail parsing; every other position must parse.
        ASSERT_TRUE(parseFen(c.fen, board, side) || std::string(c.what) == "empty board") << c.what;
        GameHistory history;
        const DecodedMove move = DecodeMoveCode(board, history, c.code);
        EXPECT_EQ(move.from, c.from) << c.what;
        EXPECT_EQ(move.to, c.to) << c.what;
    }
}

TEST(MatchRecordMove, AcceptsAnyAlternativeAndContinuesAfterIt) {
    // Board string of the opening position, then three red alternatives.
    const std::string text = std::string(kInitialBoardString) + "P205M817C112END.";
    // Positions count so that the first token after the 90-byte board is at 91, with tokens four
    // apart.
    const int starts[] = {91, 95, 99};
    EngineBoard board;
    board.setInitial();
    const GameHistory history;
    // A match returns the position just after the matched token: the cannon move matches the token
    // at 91 and gives 95.
    EXPECT_EQ(MatchRecordMove(board, history, at(7, 7), at(4, 7), text, 3, starts), 95);
    EXPECT_EQ(MatchRecordMove(board, history, at(1, 9), at(2, 7), text, 3, starts), 99);
    // at(8,9) to at(8,7) is the chariot move, the third alternative, so 99 + 4 = 103.
    EXPECT_EQ(MatchRecordMove(board, history, at(8, 9), at(8, 7), text, 3, starts), 103);
    // A move that no alternative names gives 0.
    EXPECT_EQ(MatchRecordMove(board, history, at(0, 6), at(0, 5), text, 3, starts), 0);
    // Only the alternatives counted are tried.
    EXPECT_EQ(MatchRecordMove(board, history, at(8, 9), at(8, 7), text, 2, starts), 0);
}

}  // namespace
}  // namespace tamsel
