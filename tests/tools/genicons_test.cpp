// The committed desktop icons are what the generator makes: a stale or
// hand-edited icon shows up here.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::set<fs::path> filesUnder(const fs::path& folder) {
    std::set<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) files.insert(fs::relative(entry.path(), folder));
    return files;
}

TEST(GenIcons, CommittedIconsAreTheGeneratorsOutput) {
    const fs::path made =
        fs::path(::testing::TempDir()) / ("gen-icons-" + std::to_string(getpid()));
    fs::remove_all(made);
    fs::create_directories(made);
    ASSERT_EQ(std::system((std::string(TAMSEL_GEN_ICONS_PATH) + " " + made.string()).c_str()), 0);
    const fs::path committed = fs::path(TAMSEL_SOURCE_DIST) / "icons";
    const std::set<fs::path> files = filesUnder(committed);
    EXPECT_EQ(filesUnder(made), files);
    EXPECT_TRUE(files.count("hicolor/scalable/apps/tamsel.svg"));
    EXPECT_TRUE(files.count("hicolor/48x48/apps/tamsel.png"));
    for (const fs::path& file : files) {
        SCOPED_TRACE(file);
        const std::string bytes = readFile(made / file);
        EXPECT_GT(bytes.size(), 100u);
        EXPECT_TRUE(bytes == readFile(committed / file));
    }
    fs::remove_all(made);
}

}  // namespace
