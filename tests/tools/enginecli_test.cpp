// Feeds literal protocol lines to the tamsel-engine executable and reads what
// it answers, as another program would.
#include <gtest/gtest.h>

#include "runengine.h"

#include <cstdio>
#include <fstream>
#include <string>

#include "rules/engineboard.h"
#include "rules/positionhash.h"

namespace {

using tamsel::EngineBoard;
using tamsel::PositionHash;
using tamsel::positionHash;

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(EngineCli, Handshake) {
    const std::string out = runEngine("uci\nisready\nquit\n");
    EXPECT_TRUE(contains(out, "id name Tamsel"));
    EXPECT_TRUE(contains(out, "uciok\n"));
    EXPECT_TRUE(contains(out, "readyok\n"));
}

TEST(EngineCli, PerftListsRootMovesAndTotal) {
    const std::string out = runSession("position startpos\ngo perft 2\n< Nodes searched");
    EXPECT_TRUE(contains(out, "h2e2: 45\n"));
    EXPECT_TRUE(contains(out, "\n\nNodes searched: 1920\n"));
    const std::string black =
        runSession("position startpos moves h2e2\ngo perft 1\n< Nodes searched");
    EXPECT_TRUE(contains(black, "h7e7: 1\n"));
    EXPECT_TRUE(contains(black, "Nodes searched: 45\n"));
}

TEST(EngineCli, DisplayShowsBoardStringAndFen) {
    const std::string out =
        runEngine("position fen 3k5/9/9/9/9/9/9/9/6p2/4K1NR1 w - - 0 1 moves g0e1\nd\n");
    EXPECT_TRUE(contains(out, "Board string: NNNINNNNN"));
    EXPECT_TRUE(contains(out, "Fen: 3k5/9/9/9/9/9/9/9/4N1p2/4K2R1 b - - 0 1"));
}

// Every bad line gets an error naming it, and the position stays as it was.
TEST(EngineCli, BadInputIsReportedAndThePositionKept) {
    const char* bad[] = {
        "position",
        "position fen",
        "position fen rnbakabnr/9/1c5c1 w",
        "position fen rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR q",
        "position startpos moves h2e2 h2e2",
        "position startpos moves z9z9",
        "position startpos moves a0a9",
        "position startpos junk",
        "go perft 0",
        "go perft x",
        "go perft 99",
        "go perft",
        "frobnicate",
    };
    std::string input = "position startpos moves h2e2\n";
    for (const char* line : bad) input += std::string(line) + "\n";
    input += "go perft 1\n< Nodes searched\nquit\n";
    const std::string out = runSession(input);
    std::size_t errors = 0;
    for (std::size_t at = 0; (at = out.find("info string error: ", at)) != std::string::npos; ++at)
        ++errors;
    EXPECT_EQ(errors, std::size(bad)) << out;
    EXPECT_TRUE(contains(out, "illegal move 'h2e2'"));
    EXPECT_TRUE(contains(out, "Nodes searched: 45\n")) << "position after h2e2 was lost";
}

}  // namespace

// --- Searching. Each search keeps to a small table.

std::string runSearch(const std::string& input) {
    return runSession("setoption name Hash value 4\n" + input);
}

int count(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = 0; (at = text.find(part, at)) != std::string::npos; at += part.size())
        ++n;
    return n;
}

TEST(EngineCliSearch, DepthSearchReportsEachIterationAndTheBestMove) {
    const std::string out = runSearch("setoption name OwnBook value false\nposition startpos\n"
                                      "go depth 4\n< bestmove");
    for (int d = 1; d <= 4; ++d)
        EXPECT_TRUE(contains(out, "info depth " + std::to_string(d) + " score cp ")) << out;
    EXPECT_TRUE(contains(out, " nodes ")) << out;
    EXPECT_TRUE(contains(out, " nps ")) << out;
    EXPECT_TRUE(contains(out, " time ")) << out;
    EXPECT_TRUE(contains(out, " pv ")) << out;
    EXPECT_FALSE(contains(out, "info depth 5"));
    EXPECT_EQ(count(out, "bestmove "), 1) << out;
    EXPECT_TRUE(contains(out, " ponder ")) << out;
    EXPECT_FALSE(contains(out, "error")) << out;
}

TEST(EngineCliSearch, MultiPvReportsEachLineOfEachIteration) {
    const std::string out = runSearch(
        "setoption name OwnBook value false\nsetoption name MultiPV value 3\n"
        "position startpos\ngo depth 3\n< bestmove");
    for (int d = 1; d <= 3; ++d)
        for (int line = 1; line <= 3; ++line)
            EXPECT_EQ(count(out, "info depth " + std::to_string(d) + " multipv " +
                                     std::to_string(line) + " score "),
                      1)
                << out;
    EXPECT_FALSE(contains(out, "multipv 4")) << out;
    EXPECT_EQ(count(out, "bestmove "), 1) << out;
    // Back to one line: the reports carry no index, as before.
    const std::string one = runSearch(
        "setoption name OwnBook value false\nsetoption name MultiPV value 3\n"
        "setoption name MultiPV value 1\nposition startpos\ngo depth 2\n< bestmove");
    EXPECT_FALSE(contains(one, "multipv")) << one;
}

TEST(EngineCliSearch, MatesAndPositionsWithoutAMove) {
    std::string out =
        runSearch("position fen 3k5/9/9/9/9/9/9/9/R8/1R2K4 w - - 0 1\ngo depth 5\n< bestmove");
    EXPECT_TRUE(contains(out, "info depth 1 score mate 1 ")) << out;
    EXPECT_TRUE(contains(out, "bestmove a1d1\n")) << out;
    // Mate in two for red, seen from black after red's first move.
    out = runSearch(
        "position fen 3a5/9/3k5/9/8N/4R4/4c1C2/9/4K4/1p7 w - - 0 1\ngo depth 3\n< bestmove");
    EXPECT_TRUE(contains(out, "score mate 2 ")) << out;
    out = runSearch("position fen 3R1k3/1R7/9/9/9/9/9/9/9/4K4 b - - 0 1\ngo depth 3\n< bestmove");
    EXPECT_TRUE(contains(out, "score mate 0 ")) << out;
    EXPECT_TRUE(contains(out, "bestmove (none)\n")) << out;
    // A chariot is worth about 1060.
    out = runSearch("position fen 3aka3/9/9/9/9/9/9/9/9/R2K5 b - - 0 1\ngo depth 1\n< bestmove");
    const std::size_t at = out.find("info depth 1 score cp -");
    ASSERT_NE(at, std::string::npos) << out;
    const int cp = std::stoi(out.substr(at + 23));
    EXPECT_GT(cp, 600) << out;
    EXPECT_LT(cp, 1400) << out;
}

TEST(EngineCliSearch, NodesMovetimeAndClockLimits) {
    for (const char* go : {"go nodes 3000", "go movetime 150", "go wtime 3000 btime 3000",
                           "go wtime 3000 winc 100 btime 10 binc 0 movestogo 5", "go depth 2 movetime 5000"}) {
        const std::string out =
            runSearch(std::string("setoption name OwnBook value false\nposition startpos\n") + go +
                      "\n< bestmove");
        EXPECT_EQ(count(out, "bestmove "), 1) << go << '\n' << out;
        EXPECT_FALSE(contains(out, "error")) << go << '\n' << out;
    }
}

TEST(EngineCliSearch, InfiniteAndPonderWaitForTheirCue) {
    // The search answers isready at once and holds its move until stop; a
    // new position ends it first.
    std::string out = runSearch("position startpos\ngo infinite\nisready\n< readyok\n"
                                "position startpos moves h2e2\n< bestmove\nponderhit\nstop\n"
                                "isready\n< readyok");
    EXPECT_EQ(count(out, "readyok"), 2);
    EXPECT_TRUE(contains(out, "error: ponderhit without a go ponder")) << out;
    EXPECT_EQ(count(out, "bestmove "), 1) << out;
    EXPECT_LT(out.find("readyok"), out.find("bestmove")) << out;

    out = runSearch("setoption name Level value 入门\nposition startpos moves h2e2\ngo ponder\n"
                    "ponderhit\n< bestmove");
    EXPECT_EQ(count(out, "bestmove "), 1) << out;
    out = runSearch("position startpos moves h2e2 h9g7\ngo ponder depth 3\nstop\n< bestmove");
    EXPECT_EQ(count(out, "bestmove "), 1) << out;
    // End of input stops an endless search too.
    out = runSearch("position startpos\ngo infinite\n");
    EXPECT_EQ(count(out, "bestmove "), 1) << out;
}

TEST(EngineCliSearch, OptionsAndBadInput) {
    const char* good[] = {
        "setoption name Level value 入门",     "setoption name Level value 入门级",
        "setoption name Level value 中级",     "setoption name Level value advanced",
        "setoption name Level value 自由",     "setoption name Level value 自由 time 5 20",
        "setoption name Level value 自由 fixed 2", "setoption name Level value free depth 6",
        "setoption name EvalStyle value simple", "setoption name EvalStyle value 复杂",
        "setoption name Hash value 1",         "setoption name OwnBook value false",
        "setoption name UCI_Variant value xiangqi", "setoption name MultiPV value 10",
        "setoption name MultiPV value 1",
    };
    const char* bad[] = {
        "setoption name Level value 大师",      "setoption name Level value 自由 time 5",
        "setoption name Level value 自由 time 0 9", "setoption name Level value 自由 depth 99",
        "setoption name Level value 初级 2",    "setoption name Level",
        "setoption name EvalStyle value fancy", "setoption name Hash value 0",
        "setoption name Hash value lots",      "setoption name Hash value 999999",
        "setoption name OwnBook value maybe",  "setoption name BookFile value /no/such/book.dat",
        "setoption name Colour value red",     "setoption Level",
        "setoption name MultiPV value 0",      "setoption name MultiPV value 11",
        "go depth 0",                          "go depth 99",
        "go depth x",                          "go movetime -5",
        "go nodes",                            "go wtime soon",
        "go searchmoves h2e2",                 "go sideways",
        "bench 0",                             "ponderhit",
    };
    std::string input;
    for (const char* line : good) input += std::string(line) + "\n";
    input += "position startpos\n";
    for (const char* line : bad) input += std::string(line) + "\n";
    input += "go depth 2\n< bestmove\nquit";
    const std::string out = runSearch(input);
    EXPECT_EQ(count(out, "info string error: "), static_cast<int>(std::size(bad))) << out;
    // Every go is answered, a refused one at once with the first legal move.
    EXPECT_EQ(count(out, "bestmove "), 9) << out;
    EXPECT_EQ(count(out, "bestmove (none)"), 0) << out;

    // A search needs a position first.
    const std::string none = runSearch("go depth 1\n< bestmove");
    EXPECT_TRUE(contains(none, "info string error: go needs a position first")) << none;
    EXPECT_TRUE(contains(none, "bestmove (none)\n")) << none;
}

TEST(EngineCliSearch, BenchSignatureIsRepeatable) {
    const std::string first = runSearch("bench 3\n< Nodes/second");
    const std::string second = runSearch("setoption name Hash value 1\nbench 3\n< Nodes/second");
    const std::size_t at = first.find("Nodes searched: ");
    ASSERT_NE(at, std::string::npos) << first;
    const std::string signature = first.substr(at, first.find('\n', at) - at);
    EXPECT_TRUE(contains(second, signature)) << second;
    EXPECT_TRUE(contains(first, "Nodes/second: ")) << first;
}

TEST(EngineCliSearch, BookMovesComeFromTheBookFile) {
    EngineBoard start;
    start.setInitial();
    const PositionHash key = positionHash(start, 0);
    const std::string path = ::testing::TempDir() + "cli_book_" + std::to_string(getpid()) + ".dat";
    {
        std::ofstream book(path, std::ios::binary);
        auto put = [&](std::uint64_t v, int bytes) {
            for (int i = 0; i < bytes; ++i) book.put(static_cast<char>(v >> (8 * i) & 0xff));
        };
        put(1, 4);
        put(key & 0xffffffff, 4);
        put(key >> 32, 4);
        put(7067, 2);  // h2e2
        put(1, 1);
        put(0, 1);
    }
    const std::string out =
        runSearch("setoption name BookFile value " + path + "\nposition startpos\ngo depth 3\n"
                  "< bestmove");
    std::remove(path.c_str());
    EXPECT_FALSE(contains(out, "info depth")) << out;
    EXPECT_TRUE(contains(out, "bestmove h2e2\n") || contains(out, "bestmove b2e2\n")) << out;
}
