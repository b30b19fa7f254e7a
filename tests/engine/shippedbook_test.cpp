// The shipped book's source: every move legal, every move within 30
// centipawns of the analyser's best at depth 14 or more, and weights that mean
// what the header says.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "engine/booksource.h"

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
