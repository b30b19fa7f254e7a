// The half of the book generator that decides what lands in the book:
// growing the tree from stored analyses. Reading the engine's analysis is the
// UCI client's, tested with it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "booktree.h"
#include "rules/fen.h"
#include "rules/movegen.h"

namespace tamsel {
namespace {

namespace fs = std::filesystem;

class GenBookTree : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = ::testing::TempDir() + "genbook-analysis.txt";
        fs::remove(path_);
        std::string error;
        ASSERT_TRUE(store_.open(path_, "# test settings", error)) << error;
    }
    void analysed(const std::string& fen, std::vector<AnalysedMove> lines) {
        store_.add(canonicalFen(fen), Analysis{std::move(lines), 1.0});
    }
    std::string path_;
    AnalysisStore store_;
    GrowthRules rules_;
};

TEST_F(GenBookTree, StartsWithTheStartPosition) {
    BookTree tree(rules_, store_);
    tree.grow();
    ASSERT_EQ(tree.wanted().size(), 1u);
    EXPECT_EQ(tree.wanted()[0].fen, std::string(kInitialFen));
    EXPECT_EQ(tree.wanted()[0].multiPv, rules_.rootMultiPv);
    EXPECT_TRUE(tree.positions().empty());
}

// Close moves are played (weight A) up to the branching limit, mirror twins
// count as one line, further sound moves get weight B, and the rest are left out.
TEST_F(GenBookTree, ClassifiesMovesByTheirGapToTheBest) {
    const std::string start(kInitialFen);
    rules_.branching = {2};
    analysed(start, {{"h2e2", 50, 14},
                     {"b2e2", 48, 14},    // mirror twin of h2e2: played too
                     {"g3g4", 40, 14},    // second line
                     {"a3a4", 38, 14},    // gap 12: no room for a third line, sound
                     {"h0g2", 32, 14},    // gap 18: no room, and too far for weight B
                     {"c3c4", 30, 13},    // too shallow
                     {"i0i1", 20, 14}});  // gap 30: beyond every margin
    auto classified = [&] {
        BookTree tree(rules_, store_);
        tree.grow();
        std::vector<std::tuple<std::string, int, int>> got;
        if (!tree.positions().empty())
            for (const auto& m : tree.positions()[0].moves)
                got.emplace_back(m.move, m.weightA, m.weightB);
        return got;
    };
    using Moves = std::vector<std::tuple<std::string, int, int>>;
    EXPECT_EQ(classified(), (Moves{{"h2e2", 100, 0},
                                   {"b2e2", 96, 0},
                                   {"g3g4", 80, 0},
                                   {"a3a4", 0, 18}}));
    // With room for more lines the start plays moves further from the best
    // than any other position would.
    rules_.branching = {4};
    EXPECT_EQ(classified(), (Moves{{"h2e2", 100, 0},
                                   {"b2e2", 96, 0},
                                   {"g3g4", 80, 0},
                                   {"a3a4", 76, 0},
                                   {"h0g2", 64, 0}}));
    rules_.branching = {2};
    BookTree tree(rules_, store_);
    tree.grow();

    // Wanted next: black's answers to all 44 first moves, mirror pairs once,
    // the played ones first.
    std::set<std::string> wanted;
    for (const auto& w : tree.wanted()) {
        EXPECT_EQ(w.ply, 1);
        EXPECT_EQ(w.phase, 0);
        wanted.insert(w.fen);
    }
    EXPECT_EQ(wanted.size(), tree.wanted().size());
    EXPECT_EQ(tree.wanted()[0].fen, canonicalFen(fenAfter(start, "h2e2")));
    EXPECT_EQ(tree.wanted()[1].fen, canonicalFen(fenAfter(start, "g3g4")));
    std::set<std::string> firstMoves;
    EngineBoard board;
    Colour side;
    parseFen(start, board, side);
    GameHistory history;
    MoveList legal;
    generateLegalMoves(board, history, side, legal);
    ASSERT_EQ(legal.count, 44);
    for (int i = 0; i < legal.count; ++i)
        firstMoves.insert(canonicalFen(fenAfter(
            start, coordinateMove(legal.moves[i].origin, legal.moves[i].destination))));
    EXPECT_EQ(wanted, firstMoves);
}

// Past the first plies only the best move is played, and a line is followed
// (phase 1) beyond the coverage ply up to its end.
TEST_F(GenBookTree, FollowsPlayedMovesOnlyAlongPlayedPaths) {
    rules_.branching = {1};
    rules_.closurePly = 2;
    rules_.lineEndPly = 3;
    const std::string start(kInitialFen);
    const std::string p1 = fenAfter(start, "h2e2");
    const std::string p2 = fenAfter(p1, "h9g7");
    analysed(start, {{"h2e2", 50, 14}});
    analysed(p1, {{"h9g7", -40, 14}, {"h7e7", -45, 14}});
    BookTree tree(rules_, store_);
    tree.grow();
    ASSERT_FALSE(tree.wanted().empty());
    // All other first moves are coverage (phase 0); the next ply of the played line is phase 1.
    EXPECT_EQ(tree.wanted().back().fen, canonicalFen(p2));
    EXPECT_EQ(tree.wanted().back().ply, 2);
    EXPECT_EQ(tree.wanted().back().phase, 1);
    for (const auto& w : tree.wanted()) EXPECT_NE(w.fen, canonicalFen(fenAfter(p1, "h7e7")));
    ASSERT_EQ(tree.positions().size(), 2u);
    ASSERT_EQ(tree.positions()[1].moves.size(), 2u);
    EXPECT_EQ(tree.positions()[1].moves[1].weightB, 25);

    analysed(p2, {{"h0g2", 30, 14}});
    BookTree longer(rules_, store_);
    longer.grow();
    for (const auto& w : longer.wanted()) EXPECT_EQ(w.ply, 1);  // the line has reached its end
}

TEST(GenBookMirror, CanonicalFormIsTheSmallerOfThePositionAndItsImage) {
    const std::string start(kInitialFen);
    const std::string left = fenAfter(start, "b2e2");
    const std::string right = fenAfter(start, "h2e2");
    bool mirrored = false;
    EXPECT_EQ(canonicalFen(left, &mirrored), std::min(left, right));
    EXPECT_EQ(mirrored, left > right);
    EXPECT_EQ(mirrorMove("b2e2"), "h2e2");
    EXPECT_TRUE(isSymmetric(start));
    EXPECT_FALSE(isSymmetric(left));
    EXPECT_EQ(fenAfter(start, "h2h8"), "");
}

}  // namespace
}  // namespace tamsel
