// tamsel-library convert run as a user runs it: a chain of formats that
// keeps the game, the warnings of what a format cannot hold, and the
// refusals that name the file and where it broke.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

struct ToolRun {
    int status;
    std::string err;
};

std::string tempName(const std::string& what) {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    return ::testing::TempDir() + "convert_" + test->name() + "_" + std::to_string(getpid()) + "_" +
           what;
}

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

ToolRun convert(const std::string& arguments) {
    const std::string err = tempName("err");
    const std::string command =
        std::string(TAMSEL_LIBRARY_PATH) + " convert " + arguments + " 2> " + err;
    const int status = std::system(command.c_str());
    ToolRun run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(err)};
    std::remove(err.c_str());
    return run;
}

const char* const kGame =
    "[Game \"Chinese Chess\"]\n[Event \"转换\"]\n[Format \"ICCS\"]\n\n"
    "{开局} 1. H2-E2 {炮} (1. B2-E2 H9-G7) 1... H9-G7 2. H0-G2 *\n";

TEST(LibraryConvert, ChainOfFormatsKeepsTheGame) {
    const std::string pgn = tempName("a.pgn");
    std::ofstream(pgn, std::ios::binary) << kGame;
    const std::string wxf = tempName("b.pgn"), ubb = tempName("c.ubb"), back = tempName("d.pgn");
    ASSERT_EQ(convert("--notation wxf " + pgn + " " + wxf).status, 0);
    EXPECT_NE(slurp(wxf).find("C2.5"), std::string::npos);
    ASSERT_EQ(convert(wxf + " " + ubb).status, 0);
    EXPECT_NE(slurp(ubb).find("[DhtmlXQ_movelist]774770627967[/DhtmlXQ_movelist]"),
              std::string::npos)
        << slurp(ubb);
    ASSERT_EQ(convert("--notation iccs " + ubb + " " + back).status, 0);
    // The first file, as the writer lays it out, is what came back.
    const std::string again = tempName("e.pgn");
    ASSERT_EQ(convert("--notation iccs " + pgn + " " + again).status, 0);
    EXPECT_EQ(slurp(back), slurp(again));
    for (const std::string& f : {pgn, wxf, ubb, back, again}) std::remove(f.c_str());
}

TEST(LibraryConvert, WhatCncCannotHoldIsLeftOutWithAWarning) {
    const std::string pgn = tempName("a.pgn"), cnc = tempName("b.cnc"), again = tempName("c.pgn");
    std::ofstream(pgn, std::ios::binary) << kGame;
    const ToolRun run = convert(pgn + " " + cnc);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("警告：" + cnc + "：.cnc 文件不能保存变着，已略去"), std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("警告：" + cnc + "：.cnc 文件不能保存注释"), std::string::npos);
    EXPECT_EQ(slurp(cnc).size(), 97u + 2 * 3);
    // And back: the .cnc through PGN to .cnc is the same bytes.
    const std::string cnc2 = tempName("d.cnc");
    ASSERT_EQ(convert(cnc + " " + again).status, 0);
    ASSERT_EQ(convert(again + " " + cnc2).status, 0);
    EXPECT_EQ(slurp(cnc2), slurp(cnc));
    for (const std::string& f : {pgn, cnc, again, cnc2}) std::remove(f.c_str());
}

// A refusal is one line that names the file, where it broke and what is
// wrong, with a refused move written as the file has it.
TEST(LibraryConvert, RefusalsNameTheFileAndWhere) {
    const std::string chinese = tempName("对局.pgn"), iccs = tempName("iccs.pgn");
    std::ofstream(chinese, std::ios::binary) << "[Event \"x\"]\n\n1. 炮二平五 马8进7 2. 马9进8 *\n";
    std::ofstream(iccs, std::ios::binary) << "[Format \"ICCS\"]\n\n1. H2-E2 H9-G7\n2. H2-H9 *\n";
    const std::string out = tempName("out.pgn"), xqf = tempName("out.xqf");
    const std::string missing = tempName("missing.pgn");
    const struct {
        std::string arguments;
        int status;
        std::string err;
    } cases[] = {
        {chinese + " " + out, 1, "错误：" + chinese + "：第3行：“马9进8”不是这里的合法着法\n"},
        {iccs + " " + out, 1, "错误：" + iccs + "：第4行：“H2-H9”不是这里的合法着法\n"},
        {iccs + " " + xqf, 2,
         "错误：" + xqf + "：不能写这种文件（只能写 .cnc、.pgn、.ubb 或 .fen）\n"},
        {missing + " " + out, 1, "错误：" + missing + "：打不开文件\n"},
        {"--notation klingon " + iccs + " " + out, 2,
         "错误：--notation 只能是 chinese、iccs 或 wxf\n"},
    };
    for (const auto& c : cases) {
        const ToolRun run = convert(c.arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments;
        EXPECT_EQ(run.err, c.err) << c.arguments;
    }
    for (const std::string& f : {chinese, iccs, out}) std::remove(f.c_str());
}

}  // namespace
