/*
 * Parses the values of the Level and EvalStyle options and prints the option lines of the uci
 * reply. A value is split into whitespace-separated words. Named levels map to the program's level
 * table, and the free level takes no arguments or one of three argument forms. On failure each
 * parser fills `error` with a message and returns nullopt.
 */
#include "uci/server/engineoptions.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <sstream>
#include <vector>

namespace tamsel {

namespace {

struct NamedLevel {
    // Up to three accepted spellings for one level; repeating a spelling is harmless, since
    // matching uses find.
    std::array<std::string_view, 3> names;
    LevelSetting setting;
};

// A level name must stand alone: "初级 5" fails with a message and is not read as the free level.
constexpr std::array<NamedLevel, 4> kLevels{{
    {{"入门", "入门级", "entry"}, levelSetting(kRuMen)},
    {{"初级", "初级", "beginner"}, levelSetting(kChuJi)},
    {{"中级", "中级", "intermediate"}, levelSetting(kZhongJi)},
    {{"高级", "高级", "advanced"}, levelSetting(kGaoJi)},
}};
constexpr LevelSetting kFreeLevel = levelSetting(kZiYouJi);
constexpr int kMaxSeconds = 3600;
constexpr int kMaxFixedDepth = 50;

// Splitting on whitespace also discards leading and trailing blanks, so " 高级 " reads as 高级.
std::vector<std::string> words(std::string_view text) {
    std::istringstream in{std::string(text)};
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

bool parseBounded(const std::string& text, int low, int high, int& value) {
    const char* end = text.data() + text.size();
    // from_chars accepts no sign '+' and no blanks, and the whole word must be consumed; a number
    // too large for int fails with result_out_of_range.
    auto [p, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && p == end && value >= low && value <= high;
}

}  // namespace

std::optional<LevelSetting> parseLevel(std::string_view value, std::string& error) {
    const std::vector<std::string> w = words(value);
    if (w.empty()) {
        error = "Level needs a value";
        return std::nullopt;
    }
    const std::string& name = w[0];
    for (const NamedLevel& level : kLevels) {
        if (std::find(level.names.begin(), level.names.end(), name) != level.names.end()) {
            if (w.size() == 1) return level.setting;
            error = "Level '" + w[0] + "' takes no further values";
            return std::nullopt;
        }
    }
    if (name != "自由" && name != "自由级" && name != "free") {
        error = "unknown Level '" + w[0] + "' (入门, 初级, 中级, 高级 or 自由)";
        return std::nullopt;
    }
    // 自由 alone gives the table's free-level setting.
    if (w.size() == 1) return kFreeLevel;
    const std::string seconds = "seconds from 1 to " + std::to_string(kMaxSeconds);
    int a = 0, b = 0;
    // "自由 time 5 20" gives {4, 5000, 20000}: soft 5 s and hard 20 s, with each bounded separately
    // from 1 to 3600.
    if (w[1] == "time" && w.size() == 4 && parseBounded(w[2], 1, kMaxSeconds, a) &&
        parseBounded(w[3], 1, kMaxSeconds, b))
        return LevelSetting{4, a * 1000LL, b * 1000LL};
    if (w[1] == "fixed" && w.size() == 3 && parseBounded(w[2], 1, kMaxSeconds, a))
        return LevelSetting{7, a * 1000LL, a * 1000LL};
    if (w[1] == "depth" && w.size() == 3 && parseBounded(w[2], 1, kMaxFixedDepth, a))
        return LevelSetting{static_cast<std::int8_t>(a - 5), 1000, 600000};
    // Reached for any unknown sub-form, a wrong word count or a number out of range.
    error = "free Level is '自由', '自由 time <soft> <hard>' or '自由 fixed <s>' with " + seconds +
            ", or '自由 depth <d>' with d from 1 to " + std::to_string(kMaxFixedDepth);
    return std::nullopt;
}

std::optional<EvalStyle> parseEvalStyle(std::string_view value, std::string& error) {
    const std::vector<std::string> w = words(value);
    // Exactly one word is accepted; "complex x" is an error.
    if (w.size() == 1 && (w[0] == "complex" || w[0] == "复杂")) return EvalStyle::Complex;
    if (w.size() == 1 && (w[0] == "simple" || w[0] == "简单")) return EvalStyle::Simple;
    error = "EvalStyle is 'complex' or 'simple'";
    return std::nullopt;
}

void printOptions(std::ostream& out, std::size_t defaultTableEntries) {
    // 16 bytes per entry, rounded up to whole megabytes: 1,000,000 entries is 16,000,000 bytes,
    // which reports as 16.
    const std::size_t defaultMb = (defaultTableEntries * 16 + (1 << 20) - 1) >> 20;
    out << "option name Level type string default 初级\n"
        << "option name EvalStyle type combo default complex var complex var simple\n"
        << "option name Hash type spin default " << defaultMb << " min 1 max " << kMaxHashMb
        << '\n'
        << "option name MultiPV type spin default 1 min 1 max " << kMaxMultiPv << '\n'
        << "option name OwnBook type check default true\n"
        << "option name BookFile type string default openbook.dat\n"
        << "option name UCI_Variant type combo default xiangqi var xiangqi\n";
}

}  // namespace tamsel
