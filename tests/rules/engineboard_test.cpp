#include "rules/engineboard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "rules/boardtransform.h"
#include "rules/fen.h"
#include "rules/positionhash.h"

namespace tamsel {
namespace {

TEST(BoardString, InitialPositionLoadsAndWritesBack) {
    EngineBoard board;
    board.setInitial();
    const PieceCounts counts = countPieces(board);
    int black = 0, red = 0;
    for (int k = 0; k < kKinds; ++k) {
        black += counts.of(kBlack, static_cast<PieceKind>(k));
        red += counts.of(kRed, static_cast<PieceKind>(k));
    }
    EXPECT_EQ(black, 16);
    EXPECT_EQ(red, 16);
    EXPECT_EQ(counts.majors, 12);
    EXPECT_EQ(counts.of(kRed, kSoldier), 5);
    EXPECT_EQ(lowerPalaceGeneralColour(board), kRed);
    EXPECT_EQ(shownTransformOf(board), kIdentity);
    EXPECT_EQ(boardString(board), kInitialBoardString);
}

TEST(BoardString, ReversedStringIsTheHalfTurnedBoard) {
    std::string reversed(kInitialBoardString);
    std::reverse(reversed.begin(), reversed.end());
    EngineBoard board;
    loadBoardString(board, reversed);
    EXPECT_EQ(lowerPalaceGeneralColour(board), kBlack);
    EXPECT_EQ(shownTransformOf(board), kHalfTurn);
    // The letters of a reversed string keep their colours, so the lower
    // palace holds the black general: a half turn gives the initial position.
    transformBoard(board, kHalfTurn);
    EngineBoard initial;
    initial.setInitial();
    EXPECT_EQ(board, initial);
}

TEST(BoardString, UnknownCharacterLeavesTheSquare) {
    EngineBoard board;
    board.setInitial();
    std::string text(kInitialBoardString);
    text[0] = 'x';  // black chariot stays
    text[4] = 'N';  // black general goes
    loadBoardString(board, text);
    EXPECT_EQ(board.kinds[0], kChariot);
    EXPECT_EQ(board.colours[0], kBlack);
    EXPECT_TRUE(board.isEmpty(4));
}

TEST(BoardString, StrictParserRefusesBadInputAndKeepsTheBoard) {
    EngineBoard board;
    board.setInitial();
    const EngineBoard before = board;
    std::string error;
    EXPECT_FALSE(parseBoardString("EFG", board, &error));
    EXPECT_NE(error.find("90"), std::string::npos);
    std::string bad(kInitialBoardString);
    bad[10] = 'z';
    EXPECT_FALSE(parseBoardString(bad, board, &error));
    EXPECT_NE(error.find("square 10"), std::string::npos);
    EXPECT_EQ(board, before);
    EXPECT_TRUE(parseBoardString(std::string(90, 'N'), board));
    EXPECT_EQ(board, EngineBoard());
}

TEST(BoardString, ClearUpperHalfKeepsTheLowerHalf) {
    EngineBoard board;
    board.setInitial();
    board.clearUpperHalf();
    for (Square s = 0; s < 45; ++s) EXPECT_TRUE(board.isEmpty(s));
    EXPECT_EQ(countPieces(board).of(kRed, kSoldier), 5);
}

TEST(BoardTransform, MovesAndSquares) {
    struct Case {
        int code, move, expected;
    } cases[] = {
        {1, 9, 9}, {2, 9, 817}, {3, 9, 8172}, {4, 9, 8980}, {7, 9, 9},
    };
    for (const Case& c : cases) EXPECT_EQ(transformMove(c.move, c.code), c.expected) << c.code;
    for (int code = 1; code <= 4; ++code)
        for (Square s = 0; s < kSquares; ++s)
            EXPECT_EQ(transformSquare(transformSquare(s, code), code), s);
}

TEST(Placement, GeometryRules) {
    EngineBoard board;
    const int redSoldier = -(kSoldier + 101), blackElephant = -(kElephant + 1),
              redAdvisor = -(kAdvisor + 101);
    EXPECT_TRUE(placementAllowed(board, redSoldier, 54));
    EXPECT_FALSE(placementAllowed(board, redSoldier, 55));  // odd file on its own side
    for (Square s = 0; s < 45; ++s) EXPECT_TRUE(placementAllowed(board, redSoldier, s));
    board.put(45, kSoldier, kBlack);
    EXPECT_FALSE(placementAllowed(board, redSoldier, 54));
    board.put(45, kSoldier, kRed);
    EXPECT_FALSE(placementAllowed(board, redSoldier, 54));
    EXPECT_TRUE(placementAllowed(board, 45, 54));  // that very soldier moving back
    EXPECT_FALSE(placementAllowed(board, blackElephant, 47));
    EXPECT_TRUE(placementAllowed(board, blackElephant, 22));
    EXPECT_TRUE(placementAllowed(board, redAdvisor, 76));
    EXPECT_FALSE(placementAllowed(board, redAdvisor, 75));
    EXPECT_TRUE(placementAllowed(board, -(kGeneral + 1), 23));
    EXPECT_FALSE(placementAllowed(board, -(kGeneral + 1), 24));
    EXPECT_TRUE(placementAllowed(board, -(kChariot + 101), 0));
    // Out-of-range squares and codes are refused, never read.
    EXPECT_FALSE(placementAllowed(board, redSoldier, 90));
    EXPECT_FALSE(placementAllowed(board, redSoldier, -1));
    EXPECT_FALSE(placementAllowed(board, 90, 3));
    EXPECT_FALSE(placementAllowed(board, -50, 3));
    EXPECT_FALSE(placementAllowed(board, 0, 3));  // empty square
}

TEST(PositionHash, ParityAndOrderIndependence) {
    EngineBoard a;
    a.setInitial();
    EXPECT_NE(positionHash(a, 0), positionHash(a, 1));
    EXPECT_EQ(positionHash(a, 0), positionHash(a, 2));
    EngineBoard b;
    for (Square s = kSquares - 1; s >= 0; --s)
        if (!a.isEmpty(s)) b.put(s, a.kinds[s], a.colours[s]);
    EXPECT_EQ(positionHash(a, 7), positionHash(b, 7));
    b.remove(0);
    EXPECT_NE(positionHash(a, 7), positionHash(b, 7));
}

TEST(PositionHash, KeysAreDistinct) {
    std::vector<std::uint64_t> keys(kPieceSquareKeys.begin(), kPieceSquareKeys.end());
    keys.insert(keys.end(), kSideKeys.begin(), kSideKeys.end());
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(std::adjacent_find(keys.begin(), keys.end()), keys.end());
}

TEST(Fen, RoundTripAndErrors) {
    EngineBoard board;
    Colour side = kBlack;
    ASSERT_TRUE(parseFen(kInitialFen, board, side));
    EXPECT_EQ(side, kRed);
    EXPECT_EQ(boardString(board), kInitialBoardString);
    EXPECT_EQ(toFen(board, kRed), kInitialFen);

    const EngineBoard before = board;
    const char* bad[] = {
        "",
        "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9 w",         // 9 ranks
        "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNRR w", // 10 files
        "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/8/RNBAKABNR w",  // 8 files
        "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR x",  // side
        "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAQABNR w",  // letter
        "rnba1abnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w",  // no black general
        "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/4K4/RNBAKABNR w", // two red generals
        "RNBAKABNR/9/1C5C1/P1P1P1P1P/9/9/p1p1p1p1p/1c5c1/9/rnbakabnr w",  // generals swapped
    };
    for (const char* fen : bad) {
        std::string error;
        EXPECT_FALSE(parseFen(fen, board, side, &error)) << fen;
        EXPECT_FALSE(error.empty()) << fen;
        EXPECT_EQ(board, before);
    }
}

TEST(Fen, CoordinateMoves) {
    Square from = -1, to = -1;
    ASSERT_TRUE(parseCoordinateMove("h2e2", from, to));
    EXPECT_EQ(from, 70);
    EXPECT_EQ(to, 67);
    EXPECT_EQ(coordinateMove(from, to), "h2e2");
    EXPECT_EQ(squareName(0), "a9");
    EXPECT_EQ(squareName(89), "i0");
    for (const char* bad : {"", "h2e", "j2e2", "h2e2x", "H2E2", "h-e2"})
        EXPECT_FALSE(parseCoordinateMove(bad, from, to)) << bad;
}

}  // namespace
}  // namespace tamsel
