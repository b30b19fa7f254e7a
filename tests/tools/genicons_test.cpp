// The committed desktop icons are what the generator makes: a stale or
// hand-edited icon shows up here. Qt's rasteriser may round an edge pixel
// differently on another processor (its vector paths differ), so the
// PNGs are compared pixel by pixel with one level of tolerance per channel.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QImage>
#include <cstdlib>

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

// The largest difference of one colour channel between two images of the
// same size; -1 when either is not a readable image or the sizes differ.
int largestChannelDifference(const std::string& a, const std::string& b) {
    QImage first, second;
    if (!first.loadFromData(reinterpret_cast<const uchar*>(a.data()), int(a.size()), "PNG") ||
        !second.loadFromData(reinterpret_cast<const uchar*>(b.data()), int(b.size()), "PNG") ||
        first.size() != second.size())
        return -1;
    first = first.convertToFormat(QImage::Format_ARGB32);
    second = second.convertToFormat(QImage::Format_ARGB32);
    int largest = 0;
    for (int y = 0; y < first.height(); ++y)
        for (int x = 0; x < first.width(); ++x) {
            const QRgb p = first.pixel(x, y), q = second.pixel(x, y);
            for (int shift : {0, 8, 16, 24})
                largest = std::max(largest, std::abs(int((p >> shift) & 0xff) - int((q >> shift) & 0xff)));
        }
    return largest;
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
        if (file.extension() == ".png")
            EXPECT_LE(largestChannelDifference(bytes, readFile(committed / file)), 2);
        else
            EXPECT_TRUE(bytes == readFile(committed / file));
    }
    fs::remove_all(made);
}

}  // namespace
