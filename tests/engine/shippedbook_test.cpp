// The shipped opening book. Its source: every move legal, every move within 30
// centipawns of the analyser's best at depth 14 or more, and weights that mean
// what the header says.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "engine/booksource.h"
#include "engine/openingbook.h"
#include "rules/fen.h"
#include "rules/movegen.h"

namespace tamsel {
namespace {

std::string readSource() {
    std::ifstream in(TAMSEL_BOOK_SOURCE, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

struct SourceLine {
    std::string fen, move;
    int weightA, weightB, depth, score, best;
};

std::vector<SourceLine> sourceLines(const std::string& text) {
    std::vector<SourceLine> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> columns;
        std::istringstream fields(line);
        for (std::string c; std::getline(fields, c, '|');)
            columns.push_back(c.substr(c.find_first_not_of(' '),
                                       c.find_last_not_of(' ') - c.find_first_not_of(' ') + 1));
        EXPECT_EQ(columns.size(), 7u) << line;
        if (columns.size() != 7) continue;
        lines.push_back({columns[0], columns[1], std::stoi(columns[2]), std::stoi(columns[3]),
                         std::stoi(columns[4]), std::stoi(columns[5]), std::stoi(columns[6])});
    }
    return lines;
}

TEST(ShippedBookSource, BuildsWithLegalMovesOnly) {
    const std::string text = readSource();
    ASSERT_FALSE(text.empty()) << TAMSEL_BOOK_SOURCE;
    std::vector<BookFileRecord> records;
    std::string error;
    EXPECT_TRUE(parseBookSource(text, records, &error)) << error;
    EXPECT_GT(records.size(), 500u);
}

TEST(ShippedBookSource, RecordsTheAnalyserAndItsSettings) {
    const std::string text = readSource();
    EXPECT_NE(text.find("# analyser: Fairy-Stockfish"), std::string::npos);
    EXPECT_NE(text.find("UCI_Variant xiangqi"), std::string::npos);
    EXPECT_NE(text.find("go depth 14"), std::string::npos);
}

TEST(ShippedBookSource, EveryMoveIsWithin30CentipawnsOfTheBestAtDepth14) {
    for (const auto& l : sourceLines(readSource())) {
        EXPECT_GE(l.depth, 14) << l.fen << " " << l.move;
        EXPECT_LE(l.best - l.score, 30) << l.fen << " " << l.move;
        EXPECT_GE(l.best, l.score) << l.fen << " " << l.move;
    }
}

// Weight A = 100 - 2 * gap on the moves the computer plays, weight B =
// 30 - gap on the others: a reader can recompute either from the scores.
TEST(ShippedBookSource, WeightsFollowFromTheScores) {
    for (const auto& l : sourceLines(readSource())) {
        const int gap = l.best - l.score;
        EXPECT_TRUE((l.weightA == 100 - 2 * gap && l.weightB == 0) ||
                    (l.weightA == 0 && l.weightB == 30 - gap))
            << l.fen << " " << l.move << " " << l.weightA << " " << l.weightB;
    }
}

}  // namespace
}  // namespace tamsel

// The built openbook.dat, read by the program's own book reader: what the
// computer can play from it.
namespace tamsel {
namespace {

class ShippedBook : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        book_ = new OpeningBook;
        loaded_ = book_->load(TAMSEL_BOOK_FILE);
    }
    static void TearDownTestSuite() { delete book_; }
    void SetUp() override { ASSERT_TRUE(loaded_) << TAMSEL_BOOK_FILE; }

    // Weight-A moves of the position, heaviest first.
    static std::vector<BookListing> played(const EngineBoard& board, int plies) {
        std::vector<BookListing> moves;
        for (const auto& l : book_->listWithWeights(board, plies))
            if (l.weightA > 0) moves.push_back(l);
        std::stable_sort(moves.begin(), moves.end(),
                         [](const BookListing& x, const BookListing& y) { return x.weightA > y.weightA; });
        return moves;
    }
    static bool legal(EngineBoard& board, const GameHistory& history, int move) {
        MoveList list;
        generateLegalMoves(board, history, history.count % 2 ? kBlack : kRed, list);
        return list.contains(move / 100, move % 100);
    }

    static OpeningBook* book_;
    static bool loaded_;
};

OpeningBook* ShippedBook::book_ = nullptr;
bool ShippedBook::loaded_ = false;

// The file next to the programs is the source converted with this build's keys.
TEST_F(ShippedBook, IsTheSourceBuiltWithThisBuildsKeys) {
    std::vector<BookFileRecord> records;
    ASSERT_TRUE(parseBookSource(readSource(), records));
    ASSERT_EQ(book_->count(), static_cast<int>(records.size()));
    for (std::size_t i = 0; i < records.size(); ++i) {
        const BookRecord& r = book_->records()[i];
        EXPECT_EQ(r.hash, records[i].hash);
        EXPECT_EQ(r.move, records[i].move);
    }
}

TEST_F(ShippedBook, AtLeastFiveRedFirstMovesArePlayed) {
    EngineBoard start;
    start.setInitial();
    EXPECT_GE(played(start, 0).size(), 5u);
}

TEST_F(ShippedBook, BlackHasAnAnswerToEveryRedFirstMove) {
    EngineBoard board;
    board.setInitial();
    GameHistory history;
    MoveList first;
    generateLegalMoves(board, history, kRed, first);
    ASSERT_EQ(first.count, 44);
    for (int i = 0; i < first.count; ++i) {
        const int move = first.moves[i].origin * 100 + first.moves[i].destination;
        ASSERT_TRUE(playMove(board, history, move / 100, move % 100));
        const int answer = book_->choose(board, 1, 7);
        EXPECT_GT(answer, 0) << "no answer to " << coordinateMove(move / 100, move % 100);
        if (answer > 0) EXPECT_TRUE(legal(board, history, answer));
        takeBackMove(board, history);
    }
}

// Wherever both sides keep to weight-A moves, the book still has a move to
// play at ply 12: the computer never drops out of its own lines early.
TEST_F(ShippedBook, WeightAPathsNeverRunOutBeforePly12) {
    EngineBoard board;
    board.setInitial();
    GameHistory history;
    int positions = 0;
    std::vector<std::string> line;
    auto walk = [&](auto&& self) -> void {
        ++positions;
        const auto moves = played(board, history.count);
        ASSERT_FALSE(moves.empty()) << "the book ends after " << ::testing::PrintToString(line);
        if (history.count == 12) return;
        for (const auto& m : moves) {
            ASSERT_TRUE(legal(board, history, m.move));
            ASSERT_TRUE(playMove(board, history, m.move / 100, m.move % 100));
            line.push_back(coordinateMove(m.move / 100, m.move % 100));
            self(self);
            line.pop_back();
            takeBackMove(board, history);
        }
    };
    walk(walk);
    EXPECT_GT(positions, 100);
}

// Each opening the computer plays as red goes on, along its best-weighted
// moves, to ply 20 or further.
TEST_F(ShippedBook, MainLinesReachPly20) {
    EngineBoard start;
    start.setInitial();
    for (const auto& first : played(start, 0)) {
        EngineBoard board = start;
        GameHistory history;
        ASSERT_TRUE(playMove(board, history, first.move / 100, first.move % 100));
        for (;;) {
            const auto moves = played(board, history.count);
            if (moves.empty()) break;
            ASSERT_TRUE(legal(board, history, moves[0].move));
            playMove(board, history, moves[0].move / 100, moves[0].move % 100);
        }
        EXPECT_GE(history.count, 20) << "after " << coordinateMove(first.move / 100, first.move % 100);
    }
}

// Games played from the book alone: every move drawn is legal and in the
// position's listing, so the window shows the move the computer made.
TEST_F(ShippedBook, ChoosingPlaysOnlyListedBookMoves) {
    for (std::uint32_t game = 0; game < 40; ++game) {
        EngineBoard board;
        board.setInitial();
        GameHistory history;
        for (;;) {
            const std::vector<int> listed = book_->list(board, history.count);
            for (std::uint32_t seed = 0; seed < 5; ++seed) {
                const int drawn = book_->choose(board, history.count, game * 977 + seed * 131);
                if (drawn < 0) break;
                EXPECT_NE(std::find(listed.begin(), listed.end(), drawn), listed.end());
                EXPECT_TRUE(legal(board, history, drawn));
            }
            const int move = book_->choose(board, history.count, game * 7919 + history.count);
            if (move < 0) break;
            ASSERT_TRUE(playMove(board, history, move / 100, move % 100));
        }
        EXPECT_GE(history.count, 13) << "game " << game;
    }
}

}  // namespace
}  // namespace tamsel
