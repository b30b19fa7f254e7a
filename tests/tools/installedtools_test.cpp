// The command-line tools as a user meets them once installed: their --help
// and --version, and the engine's opening book found in an install tree's data
// folder from wherever the tree is.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

// status stays -1 when the program did not exit normally, for example when a signal ended it.
struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

std::string readFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Wraps the path in single quotes so that a path with spaces reaches the shell as one word.
std::string quoted(const fs::path& path) {
    std::string text(1, '\'');
    text += path.string();
    text += '\'';
    return text;
}

// Runs program with arguments (already quoted for the shell) and input.
Outcome run(const fs::path& program, const std::string& arguments, const std::string& input,
            const fs::path& scratch) {
    // The input goes through a file on standard input, so the program never waits on the terminal.
    // Each run overwrites all three files in the same scratch folder.
    std::ofstream(scratch / "in.txt") << input;
    std::string command = quoted(program);
    command += ' ';
    command += arguments;
    command += " < " + quoted(scratch / "in.txt");
    command += " > " + quoted(scratch / "out.txt");
    command += " 2> " + quoted(scratch / "err.txt");
    Outcome r;
    const int raw = std::system(command.c_str());
    // WEXITSTATUS is taken only for a normal exit; otherwise the status is -1.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = readFile(scratch / "out.txt");
    r.err = readFile(scratch / "err.txt");
    return r;
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

class InstalledTools : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder name joins the process id and the test's name, so parallel runs and separate
        // tests each get their own tree. remove_all clears whatever an earlier run left.
        root_ = fs::path(::testing::TempDir()) /
                ("enginelayout_" + std::to_string(getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    // TearDown runs even after a failed assertion, so the whole tree is always removed.
    void TearDown() override { fs::remove_all(root_); }

    // An install tree: the program in bin/, and the book in share/tamsel/
    // when withBook.
    fs::path install(const std::string& prefix, bool withBook) {
        fs::create_directories(root_ / prefix / "bin");
        // copy_file throws if the target already exists, so each prefix can be installed only once
        // per test.
        fs::copy_file(TAMSEL_ENGINE_PATH, root_ / prefix / "bin/tamsel-engine");
        if (withBook) {
            fs::create_directories(root_ / prefix / "share/tamsel");
            fs::copy_file(TAMSEL_BOOK_FILE, root_ / prefix / "share/tamsel/openbook.dat");
        }
        // The returned path is the copied program; the book, when copied, sits in share/tamsel
        // beside that bin folder.
        return root_ / prefix / "bin/tamsel-engine";
    }

    fs::path root_;
};

// Each case runs one program with one argument string. It checks the exit status and that each
// expected text occurs in its stream.
TEST_F(InstalledTools, ToolsAnswerHelpAndVersionAndRefuseOtherArguments) {
    const struct {
        const char* program;
        const char* arguments;
        int status;
        const char* out;  // expected in standard output
        const char* err;  // expected in standard error
    } cases[] = {
        {TAMSEL_ENGINE_PATH, "--version", 0, "tamsel-engine (Tamsel) 1.", ""},
        {TAMSEL_ENGINE_PATH, "--help", 0, "用法：tamsel-engine [--help | --version]", ""},
        {TAMSEL_ENGINE_PATH, "-h", 0, "用法：tamsel-engine", ""},
        {TAMSEL_ENGINE_PATH, "--version --help", 0, "用法：tamsel-engine", ""},
        {TAMSEL_ENGINE_PATH, "--help", 0, "MultiPV", ""},
        {TAMSEL_ENGINE_PATH, "--bogus", 2, "",
         "tamsel-engine：不认识的参数“--bogus”\n请看 tamsel-engine --help。"},
        {TAMSEL_ENGINE_PATH, "uci", 2, "", "不认识的参数“uci”"},
        {TAMSEL_LIBRARY_PATH, "--version", 0, "tamsel-library (Tamsel) 1.", ""},
        {TAMSEL_LIBRARY_PATH, "--help", 0, "用法：tamsel-library read 棋谱.cnc\n", ""},
        {TAMSEL_LIBRARY_PATH, "read --help", 0, "用法：tamsel-library", ""},
        {TAMSEL_LIBRARY_PATH, "", 2, "", "\n请看 tamsel-library --help。\n"},
        {TAMSEL_LIBRARY_PATH, "--bogus x", 2, "", "用法：tamsel-library read"},
    };
    // An empty expected out or err matches any output, because find of an empty string returns 0
    // rather than npos.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.program) + " " + c.arguments);
        // An answered option never reads the input: no UCI line comes back.
        const Outcome r = run(c.program, c.arguments, "uci\nquit\n", root_);
        // Answered options are expected to give status 0 and refused arguments status 2.
        EXPECT_EQ(r.status, c.status);
        EXPECT_TRUE(contains(r.out, c.out)) << r.out;
        EXPECT_TRUE(contains(r.err, c.err)) << r.err;
        EXPECT_FALSE(contains(r.out, "uciok"));
    }
}

#ifdef TAMSEL_PROGRAM_PATH
// The program reads its whole command line before it opens a window, so
// help, version and a wrong option are answered without a display.
TEST_F(InstalledTools, TheProgramAnswersItsCommandLineWithoutADisplay) {
    const struct {
        const char* arguments;
        int status;
        const char* out;
        const char* err;
    } cases[] = {
        {"--help", 0, "用法：tamsel [选项] [棋谱文件]", ""},
        {"--version", 0, "Tamsel 1.", ""},
        {"--bogus", 2, "", "tamsel：不认识的选项“--bogus”。\n请看 tamsel --help。"},
        {"--join", 2, "", "选项“--join”后面要跟一个值。"},
        {"--host --watch 127.0.0.1", 2, "", "--host、--join 和 --watch 只能选一个。"},
        {"--host game.pgn", 2, "", "网络对战时不能同时打开棋谱文件。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        // env -u starts the program with the display variables removed, so no display is
        // configured while the command line is handled.
        const Outcome r = run("env", std::string("-u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM ") +
                                         quoted(TAMSEL_PROGRAM_PATH) + " " + c.arguments,
                              "", root_);
        EXPECT_EQ(r.status, c.status);
        EXPECT_TRUE(contains(r.out, c.out)) << r.out;
        EXPECT_TRUE(contains(r.err, c.err)) << r.err;
    }
}
#endif

TEST_F(InstalledTools, FindsTheBookInTheInstallTreeAlsoThroughALinkAndAfterAMove) {
    // The engine is reached three ways: the install itself, a symlink to it from another folder,
    // and a tree built under one name and then renamed.
    const fs::path installed = install("usr", true);
    fs::create_directories(root_ / "links");
    fs::create_symlink(installed, root_ / "links/tamsel-engine");
    install("moved-from", true);
    fs::rename(root_ / "moved-from", root_ / "moved-to");
    const fs::path programs[] = {installed, root_ / "links/tamsel-engine",
                                 root_ / "moved-to/bin/tamsel-engine"};
    for (const fs::path& program : programs) {
        SCOPED_TRACE(program);
        // With no arguments the engine reads its commands from the input, and book is expected to
        // report a count of moves.
        const Outcome r = run(program, "", "position startpos\nbook\nquit\n", root_);
        EXPECT_TRUE(contains(r.out, "book moves ")) << r.out;
        // Excluding a count of zero means the book must be found and yield moves.
        EXPECT_FALSE(contains(r.out, "book moves 0\n")) << r.out;
    }
}

TEST_F(InstalledTools, ABookMissingFromTheInstallTreeIsReported) {
    // The tree is built without share/tamsel, and the reply must name the missing book.
    const Outcome r = run(install("usr", false), "", "book\nquit\n", root_);
    EXPECT_TRUE(contains(r.out, "info string error: no opening book")) << r.out;
}

}  // namespace
