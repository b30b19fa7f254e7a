// tamsel-library run as another program would run it: a UCI position line
// written as a *.cnc file and read back, turned and broken files, lines it
// must refuse; and the record library listed, verified and exported.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "rules/fen.h"
#include "rules/movegen.h"

namespace {

// Holds the exit status (or -1 when the tool did not exit normally) and both captured output
// streams.
struct ToolRun {
    int status;
    std::string out;
    std::string err;
};

// Names join the test name, a label and the process id, so tests and parallel runs use separate
// files.
std::string tempName(const std::string& what) {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    return ::testing::TempDir() + "library_" + test->name() + "_" + what + "_" +
           std::to_string(getpid());
}

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Input, output and error pass through three temporary files that are deleted once read; the
// default input is empty.
ToolRun runTool(const std::string& arguments, const std::string& input = "") {
    const std::string in = tempName("in"), out = tempName("out"), err = tempName("err");
    std::ofstream(in, std::ios::binary) << input;
    const std::string command = std::string(TAMSEL_LIBRARY_PATH) + " " + arguments + " < " + in +
                                " > " + out + " 2> " + err;
    const int status = std::system(command.c_str());
    ToolRun run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(out), slurp(err)};
    for (const std::string& path : {in, out, err}) std::remove(path.c_str());
    return run;
}

// Each square becomes one byte by adding 30, so the pair for 70 and 67 is the bytes 100 and 97,
// "da".
std::string squares(int from, int to) {
    return {static_cast<char>(from + 30), static_cast<char>(to + 30)};
}

const std::string kStartFen = "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR";
// kStartBoard is the 90-byte board section of a file, as the substr(0, 90) comparison below
// requires.
const std::string kStartBoard =
    "EFGHIHGFENNNNNNNNNNJNNNNNJNKNKNKNKNKNNNNNNNNNNNNNNNNNN7N7N7N7N7N6NNNNN6NNNNNNNNNN123454321";

TEST(LibraryCli, WritesAPositionLineAndReadsItBack) {
    const std::string file = tempName("game.cnc");
    ToolRun written = runTool("write " + file, "position startpos moves h2e2 h9g7 h0g2\n");
    ASSERT_EQ(written.status, 0) << written.err;
    const std::string bytes = slurp(file);
    // 90 board bytes, plus two bytes for each of the three moves, plus the seven bytes of
    // "END.140": 90 + 6 + 7 = 103.
    EXPECT_EQ(bytes.size(), 97u + 2 * 3);
    EXPECT_EQ(bytes.substr(0, 90), kStartBoard);
    // Only the first move's bytes are checked. Counted as row from black's side * 9 + file, h2 and
    // e2 are 7 * 9 + 7 = 70 and 7 * 9 + 4 = 67.
    EXPECT_EQ(bytes.substr(90, 2), squares(70, 67));
    EXPECT_EQ(bytes.substr(bytes.size() - 7), "END.140");

    ToolRun shown = runTool("read " + file);
    EXPECT_EQ(shown.status, 0);
    // read answers a startpos line with the start FEN and the fields w - - 0 1, not with the word
    // startpos.
    EXPECT_EQ(shown.out, "position fen " + kStartFen + " w - - 0 1 moves h2e2 h9g7 h0g2\n");

    // A position of its own, black to move.
    written =
        runTool("write " + file, "position fen 4k4/9/9/9/9/9/9/9/4r4/3K5 b - - 0 1 moves e1d1\n");
    ASSERT_EQ(written.status, 0) << written.err;
    shown = runTool("read " + file);
    // A board other than the start and black to move both survive the round trip unchanged.
    EXPECT_EQ(shown.out, "position fen 4k4/9/9/9/9/9/9/9/4r4/3K5 b - - 0 1 moves e1d1\n");
    std::remove(file.c_str());
}

TEST(LibraryCli, TurnedFileReadsInStandardOrientation) {
    // Black was at the bottom: a turned board string, canonical squares.
    const std::string turned(kStartBoard.rbegin(), kStartBoard.rend());
    const std::string file = tempName("turned.cnc");
    // The reversed board is followed by squares in canonical numbering. read must show the same
    // start position and move as an unturned file.
    std::ofstream(file, std::ios::binary) << turned << squares(70, 67) << "END.140";
    const ToolRun shown = runTool("read " + file);
    EXPECT_EQ(shown.status, 0);
    EXPECT_EQ(shown.out, "position fen " + kStartFen + " w - - 0 1 moves h2e2\n");
    std::remove(file.c_str());
}

// read refuses what the program refuses, with the program's words and the
// fault; convert refuses the same file for the same reason.
TEST(LibraryCli, BadFilesGetTheProgramsRefusal) {
    // pgn is only convert's target; it is removed after the cases whether or not convert created
    // it.
    const std::string file = tempName("bad") + ".cnc", pgn = tempName("out") + ".pgn";
    // Squares as the file stores them: row from black's side * 9 + file.
    const struct {
        const char* what;
        std::string bytes;
        const char* fault;
    } cases[] = {
        {"short", kStartBoard.substr(0, 30), "文件太短，没有完整的棋盘"},
        {"byte outside 30..119", kStartBoard + "\x10\x20" + "END.140", "第1步的记录不是棋盘上的点"},
        {"no end", kStartBoard + squares(70, 67), "没有结束标记“END.”"},
        {"a chariot jumping its own soldier", kStartBoard + squares(81, 36) + "END.140",
         "第1步不合规则"},
        {"red moving twice", kStartBoard + squares(70, 67) + squares(67, 31) + "END.140",
         "第2步不合规则"},
    };
    for (const auto& c : cases) {
        // Each case overwrites the same file.
        std::ofstream(file, std::ios::binary) << c.bytes;
        const ToolRun shown = runTool("read " + file);
        EXPECT_EQ(shown.status, 1) << c.what;
        EXPECT_EQ(shown.out, "") << c.what;
        // read's standard error must be exactly the prefix, the fault and a newline; convert's
        // need only contain it.
        const std::string refusal = std::string("象棋文件错误？") + c.fault;
        EXPECT_EQ(shown.err, refusal + "\n") << c.what;
        const ToolRun converted = runTool("convert " + file + " " + pgn);
        EXPECT_EQ(converted.status, 1) << c.what;
        EXPECT_NE(converted.err.find(refusal), std::string::npos) << c.what << converted.err;
    }
    std::remove(file.c_str());
    std::remove(pgn.c_str());
    // The file was removed above, so this reads a missing path and must still give status 1 and
    // the same prefix. rfind at position 0 checks that err starts with it.
    const ToolRun missing = runTool("read " + file);
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err.rfind("象棋文件错误？", 0), 0u) << missing.err;
}

// Each way a collection's file can be lost: verify names it and fails.
TEST(LibraryCli, VerifyFailsWhenACollectionIsNotWhole) {
    const std::filesystem::path folder = tempName("library");
    const std::string shipped = std::string(TAMSEL_SOURCE_DATA) + "/library";
    // fresh rebuilds the folder from the shipped library before each case, so one case's damage
    // never carries into the next.
    const auto fresh = [&] {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        for (const auto& entry : std::filesystem::directory_iterator(shipped))
            std::filesystem::copy_file(entry.path(), folder / entry.path().filename());
    };
    const std::filesystem::path book = folder / "book05.txt";
    const struct {
        const char* what;
        std::function<void()> damage;
        const char* said;
    } cases[] = {
        {"missing", [&] { std::filesystem::remove(book); }, "第5集缺失"},
        {"emptied", [&] { std::ofstream(book, std::ios::trunc); }, "第5集缺失"},
        {"a folder in its place",
         [&] {
             std::filesystem::remove(book);
             // A directory named book05.txt keeps the name present but not as a regular file.
             std::filesystem::create_directory(book);
         },
         "book05.txt：不是普通文件"},
        {"a symlink loop in its place",
         [&] {
             std::filesystem::remove(book);
             // The two links point at each other, so following book never reaches a file.
             std::filesystem::create_symlink(folder / "loop.txt", book);
             std::filesystem::create_symlink(book, folder / "loop.txt");
         },
         "book05.txt：不是普通文件"},
        {"its last records cut off",
         [&] {
             std::string text = slurp(book.string());
             // rfind finds the last line starting with 382, and the erase keeps the newline before
             // it, dropping that record and everything after.
             text.erase(text.rfind("\n382\t") + 1);
             std::ofstream(book, std::ios::binary | std::ios::trunc) << text;
         },
         "382：缺失"},
    };
    for (const auto& c : cases) {
        fresh();
        c.damage();
        const ToolRun run = runTool("verify --library " + folder.string());
        EXPECT_EQ(run.status, 1) << c.what;
        EXPECT_NE(run.err.find(c.said), std::string::npos) << c.what << ": " << run.err;
        EXPECT_NE(run.out.find("：有错\n"), std::string::npos) << c.what << ": " << run.out;
    }
    std::filesystem::remove_all(folder);
}

TEST(LibraryCli, RefusesLinesItCannotWrite) {
    const std::string file = tempName("refused.cnc");
    // Both a command other than position and empty input are expected to get this same message.
    constexpr const char* kNotAPositionLine = "错误：应当是一行“position fen ... moves ...”\n";
    const struct {
        const char* line;
        const char* err;
    } cases[] = {
        {"go depth 3\n", kNotAPositionLine},
        {"", kNotAPositionLine},
        {"position moves h2e2\n", "错误：position 后面应当是 fen 或 startpos\n"},
        {"position fen 9/9/9 w\n", "错误：“9/9/9 w”不是正确的 FEN\n"},
        {"position startpos moves h2e3\n", "错误：“h2e3”不是这里的合法着法\n"},
        {"position startpos moves e0e1 xx\n", "错误：“xx”不是这里的合法着法\n"},
        {"position startpos moves h7e7\n", "错误：“h7e7”不是这里的合法着法\n"},
    };
    // Every case reuses one file path; a refused line must leave it unwritten, which is checked
    // once after the loop.
    for (const auto& c : cases) {
        const ToolRun written = runTool("write " + file, c.line);
        EXPECT_EQ(written.status, 2) << c.line;
        EXPECT_EQ(written.err, c.err) << c.line;
    }
    // slurp of a file that was never created returns an empty string, so an empty result shows
    // that no case wrote the file.
    EXPECT_EQ(slurp(file), "");  // nothing was written
}

// A command line the tool does not understand gets the short usage on
// standard error, in Chinese, and exit status 2.
TEST(LibraryCli, AnswersAWrongCommandLineWithTheUsage) {
    // Each argument list lacks a command, an operand or an option's value, has one operand too
    // many, or names an unknown command.
    for (const char* arguments :
         {"", "show game.cnc", "read", "read a.cnc b.cnc", "convert a.pgn", "--library",
          "--library folder", "list --library", "convert --notation wxf a.pgn", "export"}) {
        const ToolRun run = runTool(arguments);
        EXPECT_EQ(run.status, 2) << arguments;
        EXPECT_EQ(run.out, "") << arguments;
        // rfind from position 0 checks that the usage text begins standard error.
        EXPECT_EQ(run.err.rfind("用法：tamsel-library read 棋谱.cnc\n", 0), 0u) << run.err;
        const std::string tail = "\n请看 tamsel-library --help。\n";
        // The size check keeps the substr below from starting before the beginning of the text.
        ASSERT_GE(run.err.size(), tail.size()) << arguments;
        EXPECT_EQ(run.err.substr(run.err.size() - tail.size()), tail) << run.err;
    }
}

const std::string kLibrary = std::string(TAMSEL_SOURCE_DATA) + "/library";

// Splits on newlines; getline drops each newline, and a final newline adds no empty line.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(LibraryCli, VerifiesAndListsTheShippedLibrary) {
    const ToolRun verified = runTool("verify --library " + kLibrary);
    EXPECT_EQ(verified.status, 0) << verified.err;
    EXPECT_NE(verified.out.find("：完好\n"), std::string::npos) << verified.out;

    const ToolRun listed = runTool("list --library " + kLibrary);
    ASSERT_EQ(listed.status, 0) << listed.err;
    const std::vector<std::string> lines = linesOf(listed.out);
    ASSERT_FALSE(lines.empty());
    // As many lines as verify counted records, each id, caption and title.
    EXPECT_NE(verified.out.find(std::to_string(lines.size()) + " 个棋谱"), std::string::npos)
        << verified.out;
    // The list starts with record id 1, followed by a tab.
    EXPECT_EQ(lines[0].rfind("1\t", 0), 0u) << lines[0];
    for (const std::string& line : lines) {
        // Two tabs per line means exactly three fields.
        EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 2) << line;
    }
}

TEST(LibraryCli, VerifyFailsOnABrokenRecord) {
    const std::filesystem::path folder = tempName("library");
    std::filesystem::create_directories(folder);
    std::string book = slurp(kLibrary + "/book01.txt");
    ASSERT_FALSE(book.empty());
    // The first record's last "END." loses its move before it: its main line
    // no longer ends in mate.
    const std::size_t record = book.find("\n1\t");
    const std::size_t end = book.find("END.", record);
    ASSERT_NE(end, std::string::npos);
    // The erase removes the four bytes just before END., and verification of the record is then
    // expected to fail.
    book.erase(end - 4, 4);
    std::ofstream(folder / "book01.txt", std::ios::binary) << book;
    const ToolRun run = runTool("verify --library " + folder.string());
    EXPECT_EQ(run.status, 1);
    // The error must mention record 1, followed by the colon the messages use.
    EXPECT_NE(run.err.find("1："), std::string::npos) << run.err;
    std::filesystem::remove_all(folder);
}

TEST(LibraryCli, ExportsEveryLineOfARecordForAnotherEngine) {
    // Each exported line is a FEN, the word moves and coordinate moves, which the loop replays
    // with the rules library.
    const ToolRun run = runTool("export 1 --library " + kLibrary);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = linesOf(run.out);
    ASSERT_FALSE(lines.empty());
    for (const std::string& line : lines) {
        // at + 6 below skips the six characters of " moves", leaving only the move list.
        const std::size_t at = line.find(" moves");
        ASSERT_NE(at, std::string::npos) << line;
        tamsel::EngineBoard board;
        tamsel::Colour side;
        ASSERT_TRUE(tamsel::parseFen(line.substr(0, at), board, side)) << line;
        tamsel::GameHistory history;
        std::istringstream moves(line.substr(at + 6));
        for (std::string move; moves >> move;) {
            tamsel::Square from, to;
            ASSERT_TRUE(tamsel::parseCoordinateMove(move, from, to)) << move;
            // Each move must be legal for the side to move before it is played, and the side
            // alternates after each move.
            ASSERT_TRUE(tamsel::isLegalMove(board, history, from, to, side, 1)) << line;
            tamsel::playMove(board, history, from, to);
            side = tamsel::opponent(side);
        }
        // The first collection holds mates: every line ends with no reply.
        tamsel::MoveList replies;
        tamsel::generateLegalMoves(board, history, side, replies);
        EXPECT_EQ(replies.count, 0) << line;
    }
    // An id that is not a number is a usage error with status 2, while a well-formed id with no
    // record gives status 1.
    const ToolRun notAnId = runTool("export x1 --library " + kLibrary);
    EXPECT_EQ(notAnId.status, 2);
    EXPECT_EQ(notAnId.err, "错误：“x1”不是棋谱编号\n");
    const ToolRun noRecord = runTool("export 98 --library " + kLibrary);
    EXPECT_EQ(noRecord.status, 1);
    EXPECT_EQ(noRecord.err, "错误：没有编号为 98 的棋谱\n");
    // Leaving out the id is also a usage error with status 2.
    EXPECT_EQ(runTool("export --library " + kLibrary).status, 2);
}

}  // namespace
