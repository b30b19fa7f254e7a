// Engine output read as another program writes it: literal lines in, values out.
#include <gtest/gtest.h>

#include "uci/ucitext.h"

namespace tamsel::uci {
namespace {

TEST(UciText, ReadsTheFieldsOfInfoLines) {
    auto info = parseInfo(
        "info depth 14 seldepth 18 multipv 2 score cp -35 nodes 123456 nps 98000 time 1260 "
        "currmove h2e2 pv h3e3 h10g8 h1g3");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->depth, 14);
    EXPECT_EQ(info->multiPv, 2);
    EXPECT_EQ(info->score, (Score{false, -35}));
    EXPECT_FALSE(info->bound);
    EXPECT_EQ(info->nodes, 123456u);
    EXPECT_EQ(info->nps, 98000u);
    EXPECT_EQ(info->timeMs, 1260);
    EXPECT_EQ(info->pv, (std::vector<std::string>{"h3e3", "h10g8", "h1g3"}));

    info = parseInfo("info depth 9 score mate -3 upperbound pv a0a1");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->score, (Score{true, -3}));
    EXPECT_TRUE(info->bound);
    EXPECT_EQ(info->multiPv, 1);

    info = parseInfo("info string depth 5 score cp 10 pv a0a1");
    ASSERT_TRUE(info);
    EXPECT_FALSE(info->score);
    EXPECT_TRUE(info->pv.empty());
}

TEST(UciText, RefusesMalformedInfoAndOtherLines) {
    for (const char* line : {"info depth x score cp 1 pv a0a1", "info depth 3 score cp",
                             "info depth 3 score pawns 20 pv a0a1", "info multipv 0 pv a0a1",
                             "info nodes -5", "bestmove a0a1", "", "infodepth 3"})
        EXPECT_FALSE(parseInfo(line)) << line;
}

TEST(UciText, ScoresOrderMatesBeyondCentipawns) {
    EXPECT_EQ((Score{false, 120}).sortable(), 120);
    EXPECT_EQ((Score{true, 3}).sortable(), 29997);
    EXPECT_EQ((Score{true, -2}).sortable(), -29998);
    EXPECT_GT((Score{true, 5}).sortable(), (Score{false, 5000}).sortable());
}

TEST(UciText, ReadsBestMove) {
    auto best = parseBestMove("bestmove h3e3 ponder h10g8");
    ASSERT_TRUE(best);
    EXPECT_EQ(best->move, "h3e3");
    EXPECT_EQ(best->ponder, "h10g8");
    best = parseBestMove("bestmove (none)");
    ASSERT_TRUE(best);
    EXPECT_EQ(best->move, "(none)");
    EXPECT_FALSE(parseBestMove("bestmove"));
}

TEST(UciText, TranslatesRanksBetweenTheTwoNumberings) {
    struct Case {
        const char* engine;
        int base;
        const char* ours;  // empty: not a move under that base
    };
    const Case cases[] = {
        {"h2e2", 0, "h2e2"},   {"h3e3", 1, "h2e2"},   {"h10g8", 1, "h9g7"}, {"a1a10", 1, "a0a9"},
        {"a0a1", 1, ""},       {"a10a9", 0, ""},      {"j0a0", 0, ""},      {"h2e", 0, ""},
        {"h2e2q", 0, ""},      {"", 0, ""},           {"h100h1", 1, ""},    {"i9i0", 0, "i9i0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(toOurMove(c.engine, c.base), c.ours) << c.engine << " base " << c.base;
        if (*c.ours) {
            EXPECT_EQ(toEngineMove(c.ours, c.base), c.engine) << c.ours;
        }
    }
    EXPECT_EQ(rankBaseForName("Fairy-Stockfish 14 LB"), 1);
    EXPECT_EQ(rankBaseForName("Tamsel 1.46"), 0);
}

// An engine counting ranks 1-10: an unfinished last iteration, a bound line
// and a mate score, all of which the table must see through.
TEST(UciText, KeepsTheLastFinishedReportOfEachLine) {
    LineTable table(1);
    for (const char* line :
         {"info depth 13 seldepth 15 multipv 1 score cp 50 pv h3e3 h10g8",
          "info depth 13 seldepth 15 multipv 2 score cp 40 pv b3e3 b10c8",
          "info depth 13 seldepth 15 multipv 3 score mate 3 pv h1g3",
          "info depth 14 currmove h3e3 currmovenumber 1",
          "info depth 14 seldepth 16 multipv 1 score cp 60 upperbound pv c4c5",
          "info depth 14 seldepth 18 multipv 1 score cp 55 pv h3e3 h10g8 h1g3",
          "info depth 14 seldepth 18 multipv 2 score cp 52 pv i1i2 z9z9 a1a2"})
        table.take(*parseInfo(line));
    const auto lines = table.lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].moves, (std::vector<std::string>{"h2e2", "h9g7", "h0g2"}));
    EXPECT_EQ(lines[0].score.sortable(), 55);
    EXPECT_EQ(lines[0].depth, 14);
    // A line is cut at its first move that is no move.
    EXPECT_EQ(lines[1].moves, (std::vector<std::string>{"i0i1"}));
    EXPECT_EQ(lines[2].depth, 13);
    EXPECT_EQ(lines[2].score.sortable(), 30000 - 3);
}

}  // namespace
}  // namespace tamsel::uci
