// tamsel-engine's "book" command against the shipped book: the moves and
// weights it prints are the book's listing for the position.
#include <gtest/gtest.h>

#include "runengine.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/openingbook.h"
#include "rules/fen.h"
#include "rules/movegen.h"

namespace tamsel {
namespace {

// What the engine must print for a position: the listing with its weights.
std::string expectedAnswer(const OpeningBook& book, const std::string& fen, int plies) {
    EngineBoard board;
    Colour side;
    EXPECT_TRUE(parseFen(fen, board, side));
    std::ostringstream out;
    const auto listed = book.listWithWeights(board, plies);
    for (const auto& l : listed)
        out << "book " << coordinateMove(l.move / 100, l.move % 100) << ' ' << l.weightA << ' '
            << l.weightB << '\n';
    out << "book moves " << listed.size() << '\n';
    return out.str();
}

class EngineBook : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(book.load(TAMSEL_BOOK_FILE)); }
    OpeningBook book;
};

TEST_F(EngineBook, ListsTheStartPositionsMovesWithTheirWeights) {
    const std::string out = runEngine("position startpos\nbook\n");
    EXPECT_EQ(out, expectedAnswer(book, std::string(kInitialFen), 0));
    int played = 0;
    std::istringstream lines(out);
    for (std::string word, move; lines >> word >> move;) {
        int a = 0, b = 0;
        if (move != "moves") lines >> a >> b;
        played += a > 0;
    }
    EXPECT_GE(played, 5);
}

// The same position reached by moves or given as a FEN has the same answer.
TEST_F(EngineBook, MovesAndFenGiveTheSameAnswer) {
    EngineBoard board;
    board.setInitial();
    GameHistory history;
    Square from, to;
    ASSERT_TRUE(parseCoordinateMove("h2e2", from, to));
    ASSERT_TRUE(playMove(board, history, from, to));
    const std::string fen = toFen(board, kBlack);
    const std::string expected = expectedAnswer(book, fen, 1);
    EXPECT_NE(expected, "book moves 0\n");
    EXPECT_EQ(runEngine("position startpos moves h2e2\nbook\n"), expected);
    EXPECT_EQ(runEngine("position fen " + fen + "\nbook\n"), expected);
}

TEST_F(EngineBook, PositionOutsideTheBookHasNoMoves) {
    EXPECT_EQ(runEngine("position fen 3k5/9/9/9/9/9/9/9/9/4K4 w - - 0 1\nbook\n"),
              "book moves 0\n");
}

}  // namespace
}  // namespace tamsel
