// Feeds literal protocol lines to the tamsel-engine executable and reads what
// it answers, as another program would.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include <unistd.h>

namespace {

std::string runEngine(const std::string& input) {
    // ctest runs tests in parallel processes: each input file gets its own name.
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string path = ::testing::TempDir() + "engine_input_" + test->test_suite_name() +
                             "_" + test->name() + "_" + std::to_string(getpid()) + ".txt";
    std::ofstream(path) << input;
    const std::string command = std::string(TAMSEL_ENGINE_PATH) + " < " + path + " 2>&1";
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
        pclose(pipe);
    }
    std::remove(path.c_str());
    return output;
}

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
    const std::string out = runEngine("position startpos\ngo perft 2\n");
    EXPECT_TRUE(contains(out, "h2e2: 45\n"));
    EXPECT_TRUE(contains(out, "\n\nNodes searched: 1920\n"));
    const std::string black = runEngine("position startpos moves h2e2\ngo perft 1\n");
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
    input += "go perft 1\nquit\n";
    const std::string out = runEngine(input);
    std::size_t errors = 0;
    for (std::size_t at = 0; (at = out.find("info string error: ", at)) != std::string::npos; ++at)
        ++errors;
    EXPECT_EQ(errors, std::size(bad)) << out;
    EXPECT_TRUE(contains(out, "illegal move 'h2e2'"));
    EXPECT_TRUE(contains(out, "Nodes searched: 45\n")) << "position after h2e2 was lost";
}

}  // namespace
