/*
 * Tests how the data folder is chosen. When a regular file named openbook.dat sits beside the
 * program, that folder is used. Otherwise the folder is share/tamsel under the program folder's
 * parent, whether or not it exists. The fixture gives each test a fresh temporary root and removes
 * it afterwards.
 */
#include "platform/datafolder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>

namespace tamsel {
namespace {

namespace fs = std::filesystem;

class DataFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The root is named by process id and test name so that concurrent runs and separate tests
        // never share a folder.
        root_ = fs::path(::testing::TempDir()) /
                ("datafolder_" + std::to_string(getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears whatever an earlier run that did not finish may have left.
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    void TearDown() override { fs::remove_all(root_); }

    void makeFile(const fs::path& relative) {
        fs::create_directories((root_ / relative).parent_path());
        std::ofstream(root_ / relative) << "x";
    }

    fs::path root_;
};

// A build folder, an install tree, an install tree whose data is missing, and
// a folder that has something called openbook.dat that is not a file.
TEST_F(DataFolderTest, BesideTheProgramWhenTheBookIsThereElseTheInstallTreesShareFolder) {
    makeFile("build/bin/openbook.dat");
    makeFile("usr/share/tamsel/openbook.dat");
    fs::create_directories(root_ / "usr/bin");
    fs::create_directories(root_ / "empty/bin");
    // A directory named openbook.dat does not count as the book: this case expects beside to be
    // false.
    fs::create_directories(root_ / "odd/bin/openbook.dat");
    const struct {
        const char* program;
        bool beside;
        const char* data;
    } cases[] = {
        {"build/bin", true, "build/bin"},
        {"usr/bin", false, "usr/share/tamsel"},
        {"empty/bin", false, "empty/share/tamsel"},
        {"odd/bin", false, "odd/share/tamsel"},
    };
    // Trace for usr/bin: there is no book beside it, so the parent usr gets share/tamsel, giving
    // usr/share/tamsel. The empty case shows that this folder is named even when it does not
    // exist.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        EXPECT_EQ(dataBesideProgram(root_ / c.program), c.beside);
        EXPECT_EQ(dataFolderFor(root_ / c.program), root_ / c.data);
    }
}

TEST(ProgramFolder, IsTheFolderThatHoldsThisExecutable) {
    const fs::path folder = programFolder();
    EXPECT_TRUE(folder.is_absolute());
    // Relies on the test binary being named core_tests.
    EXPECT_TRUE(fs::is_regular_file(folder / "core_tests"));
}

}  // namespace
}  // namespace tamsel
