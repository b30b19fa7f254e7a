// Every text the program can show, converted for the traditional-character
// display, keeps every character: no Chinese character or sign turns into the
// two-space blank the Big5 table holds for cells Big5 lacks. The texts are
// read from the sources at test time (the string literals of src/ and the help
// page), so a text added later is checked without anyone listing it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "text/displaytext.h"
#include "text/iconvconverter.h"

namespace tamsel {
namespace {

namespace fs = std::filesystem;

struct Text {
    std::string file;
    int line;
    std::string utf8;
};

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

unsigned char uc(char c) {
    return static_cast<unsigned char>(c);
}

bool identifierChar(char c) {
    return std::isalnum(uc(c)) || c == '_';
}

// Whether the R at `at` opens a raw string: R, u8R, uR, UR or LR standing alone.
bool rawPrefix(const std::string& src, std::size_t at) {
    std::size_t start = at;
    while (start > 0 && identifierChar(src[start - 1])) --start;
    const std::string prefix = src.substr(start, at - start);
    return prefix.empty() || prefix == "u8" || prefix == "u" || prefix == "U" || prefix == "L";
}

// The string literals of one C++ source, comments skipped. Escapes are kept
// as written; only the characters beyond ASCII matter here.
std::vector<Text> literalsOf(const std::string& file, const std::string& src) {
    std::vector<Text> texts;
    int line = 1;
    std::size_t i = 0;
    auto advance = [&](std::size_t to) {
        line += static_cast<int>(std::count(src.begin() + i, src.begin() + to, '\n'));
        i = to;
    };
    while (i < src.size()) {
        const char c = src[i];
        if (src.compare(i, 2, "//") == 0) {
            advance(std::min(src.find('\n', i), src.size()));
        } else if (src.compare(i, 2, "/*") == 0) {
            advance(std::min(src.find("*/", i) + 2, src.size()));
        } else if (c == 'R' && src.compare(i + 1, 1, "\"") == 0 && rawPrefix(src, i)) {
            const std::size_t open = src.find('(', i);
            std::string close(1, ')');
            close.append(src, i + 2, open - i - 2).push_back('"');
            const std::size_t end = src.find(close, open);
            texts.push_back({file, line, src.substr(open + 1, end - open - 1)});
            advance(end + close.size());
        } else if (c == '"' || (c == '\'' && !(i > 0 && std::isxdigit(uc(src[i - 1]))))) {
            std::size_t j = i + 1;
            while (j < src.size() && src[j] != c && src[j] != '\n') j += src[j] == '\\' ? 2 : 1;
            if (c == '"') texts.push_back({file, line, src.substr(i + 1, j - i - 1)});
            advance(std::min(j + 1, src.size()));
        } else {
            advance(i + 1);
        }
    }
    return texts;
}

std::vector<Text> programTexts() {
    const fs::path root = TAMSEL_SOURCE_ROOT;
    std::vector<Text> texts;
    for (const auto& entry : fs::recursive_directory_iterator(root / "src")) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".cpp" && ext != ".h") continue;
        // The conversion table is numbers, not text.
        if (entry.path().filename() == "big5table.cpp") continue;
        const std::string name = fs::relative(entry.path(), root).string();
        for (Text& t : literalsOf(name, readFile(entry.path()))) texts.push_back(std::move(t));
    }
    // Help pages are shown whole, markup and all.
    for (const auto& entry : fs::recursive_directory_iterator(root / "data")) {
        if (entry.path().extension() != ".html") continue;
        texts.push_back({fs::relative(entry.path(), root).string(), 1, readFile(entry.path())});
    }
    return texts;
}

bool hasNonAscii(const std::string& s) {
    return std::any_of(s.begin(), s.end(), [](char c) { return (c & 0x80) != 0; });
}

TEST(ShownTexts, TheScanFindsTheProgramsTexts) {
    std::vector<std::string> found;
    for (const Text& t : programTexts()) found.push_back(t.utf8);
    for (const char* known : {"另存为", "计算机为", "红方", "真的要走了?", "再来一局？", "棋盘颜色"}) {
        EXPECT_TRUE(std::any_of(found.begin(), found.end(), [&](const std::string& s) {
            return s.find(known) != s.npos;
        })) << known;
    }
    const std::vector<Text> sample =
        literalsOf("x.cpp",
                   "// \"不\"\nauto a = \"甲\\\"乙\"; /* \"不\" */ char q = '\"';\n"
                   "auto b = R\"x(丙\"丁)x\"; auto c = u8\"戊\"; int n = 1'000;\n"
                   "auto d = u8R\"(己)\"; auto e = FOR\"庚\";");
    std::vector<std::string> got;
    for (const Text& t : sample) got.push_back(t.utf8);
    EXPECT_EQ(got, (std::vector<std::string>{"甲\\\"乙", "丙\"丁", "戊", "己", "庚"}));
    EXPECT_EQ(sample.front().line, 2);
}

TEST(ShownTexts, TraditionalDisplayDropsNoCharacter) {
    const std::string kIdeographicSpace = "\u3000";  // a blank already
    int checked = 0;
    for (const Text& t : programTexts()) {
        if (!hasNonAscii(t.utf8)) continue;
        ++checked;
        for (std::size_t i = 0; i < t.utf8.size();) {
            const std::size_t length = utf8CharLength(t.utf8, i);
            const std::string ch = t.utf8.substr(i, length);
            i += length;
            if (length == 1 || ch == kIdeographicSpace) continue;
            EXPECT_NE(toBig5Display(ch), "  ") << t.file << ":" << t.line << ": " << ch << " in \""
                                               << t.utf8.substr(0, 200) << "\" shows as a blank";
        }
    }
    EXPECT_GT(checked, 100);
}

}  // namespace
}  // namespace tamsel
