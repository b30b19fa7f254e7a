// Writes src/text/big5table.cpp: the GB2312-to-Big5 display table, one 16-bit
// Big5 code (lead byte high) per GB2312 cell of rows 0xA1..0xF7, 0x2020 where
// Big5 has no counterpart. The table is committed, so OpenCC is needed only to
// remake it, never to build or test the program:
//
//   opencc_dict -i /usr/share/opencc/STCharacters.ocd2 -o /tmp/STCharacters.txt -f ocd2 -t text
//   opencc_dict -i /usr/share/opencc/TWVariants.ocd2 -o /tmp/TWVariants.txt -f ocd2 -t text
//   g++ -std=c++20 -O2 tools/gen-big5-table/main.cpp -o /tmp/gen-big5-table
//   /tmp/gen-big5-table /tmp/STCharacters.txt /tmp/TWVariants.txt > src/text/big5table.cpp
//
// (or build the target gen-big5-table). The checks of the result go to stderr
// and the exit status is 1 when one fails.
//
// Each cell: the GB2312 character (decoded by glibc iconv) is turned into its
// traditional form as OpenCC's s2tw does it: the first candidate of the
// simplified-to-traditional character dictionary, then its Taiwan form. Big5
// is Taiwan's set, so the Taiwan form (為, 啟, 眾, 著) is tried first; then the
// dictionary's candidates in order, then the character itself, and the first
// one that Big5 encodes as a single two-byte code is taken. Only a cell none
// of whose forms Big5 holds becomes two spaces. A
// cell whose GB2312 reading has no Big5 form is tried again with its GBK
// reading (GBK reads A1AA as the em dash Big5 knows). The kana rows A4 and A5
// fall back to the HKSCS extension of Big5, where kana live. Two cells are
// fixed by hand: the ideographic space A1A1 shows as two ASCII spaces, and the
// GB middle dot A1A4 as Big5's A145, the dot readers expect in names.
#include <iconv.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kRows = 0xF7 - 0xA1 + 1;
constexpr int kCells = 94;
constexpr std::uint16_t kFiller = 0x2020;

// Whole-string conversion; nullopt unless every byte converts.
std::optional<std::string> convert(const char* from, const char* to, const std::string& in) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        std::fprintf(stderr, "iconv cannot convert %s to %s\n", from, to);
        std::exit(2);
    }
    std::string out(in.size() * 4 + 16, '\0');
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    char* dst = out.data();
    std::size_t dstLeft = out.size();
    std::size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    bool ok = rc != static_cast<std::size_t>(-1) && srcLeft == 0 &&
              iconv(cd, nullptr, nullptr, &dst, &dstLeft) != static_cast<std::size_t>(-1);
    iconv_close(cd);
    if (!ok) return std::nullopt;
    out.resize(out.size() - dstLeft);
    return out;
}

// The first of the candidates that the charset writes as exactly one two-byte code.
std::optional<std::uint16_t> firstTwoByte(const std::vector<std::string>& candidates,
                                          const char* charset) {
    for (const std::string& c : candidates) {
        auto bytes = convert("UTF-8", charset, c);
        if (bytes && bytes->size() == 2) {
            return static_cast<std::uint16_t>((static_cast<unsigned char>((*bytes)[0]) << 8) |
                                              static_cast<unsigned char>((*bytes)[1]));
        }
    }
    return std::nullopt;
}

using Dictionary = std::map<std::string, std::vector<std::string>>;

// OpenCC's text dump: character, TAB, candidates separated by spaces.
Dictionary readDictionary(const char* path) {
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", path);
        std::exit(2);
    }
    Dictionary dict;
    std::string line;
    while (std::getline(in, line)) {
        auto tab = line.find('\t');
        if (tab == std::string::npos) continue;
        std::istringstream rest(line.substr(tab + 1));
        std::vector<std::string> candidates;
        for (std::string c; rest >> c;) candidates.push_back(c);
        dict[line.substr(0, tab)] = std::move(candidates);
    }
    return dict;
}

struct Dictionaries {
    Dictionary traditional;  // STCharacters: simplified -> traditional candidates
    Dictionary taiwan;       // TWVariants: traditional -> the form used in Taiwan
};

// The forms to try for one character, best first: the Taiwan form of the
// first traditional candidate, the candidates, the character itself. Only the
// first candidate's Taiwan form leads: a later candidate is a rarer reading
// (面's 麪, whose Taiwan form 麵 would turn every face into noodles).
std::vector<std::string> candidatesOf(const Dictionaries& dicts, const std::string& ch) {
    std::vector<std::string> list;
    if (auto it = dicts.traditional.find(ch); it != dicts.traditional.end()) list = it->second;
    const std::string& first = list.empty() ? ch : list.front();
    if (auto tw = dicts.taiwan.find(first); tw != dicts.taiwan.end() && !tw->second.empty())
        list.insert(list.begin(), tw->second.front());
    list.push_back(ch);
    return list;
}

std::uint16_t big5Of(const Dictionaries& dicts, int lead, int trail) {
    const std::string cell{static_cast<char>(lead), static_cast<char>(trail)};
    auto ch = convert("GB2312", "UTF-8", cell);
    if (!ch) return kFiller;
    auto candidates = candidatesOf(dicts, *ch);
    if (auto code = firstTwoByte(candidates, "BIG5")) return *code;
    if (auto gbk = convert("GBK", "UTF-8", cell); gbk && *gbk != *ch) {
        if (auto code = firstTwoByte(candidatesOf(dicts, *gbk), "BIG5")) return *code;
    }
    if (lead == 0xA4 || lead == 0xA5) {
        if (auto code = firstTwoByte(candidates, "BIG5-HKSCS")) return *code;
    }
    return kFiller;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s STCharacters.txt TWVariants.txt > src/text/big5table.cpp\n",
                     argv[0]);
        return 2;
    }
    const Dictionaries dicts{readDictionary(argv[1]), readDictionary(argv[2])};

    std::array<std::uint16_t, kRows * kCells> table{};
    for (int lead = 0xA1; lead <= 0xF7; ++lead)
        for (int trail = 0xA1; trail <= 0xFE; ++trail)
            table[(lead - 0xA1) * kCells + (trail - 0xA1)] = big5Of(dicts, lead, trail);
    table[0] = kFiller;  // A1A1
    table[3] = 0xA145;   // A1A4

    std::printf(
        "// Generated by tools/gen-big5-table from OpenCC's STCharacters and TWVariants and\n");
    std::printf("// glibc iconv; do not edit. To remake it:\n");
    std::printf("//\n");
    std::printf(
        "//   opencc_dict -i /usr/share/opencc/STCharacters.ocd2 -o /tmp/STCharacters.txt"
        " -f ocd2 -t text\n");
    std::printf(
        "//   opencc_dict -i /usr/share/opencc/TWVariants.ocd2 -o /tmp/TWVariants.txt"
        " -f ocd2 -t text\n");
    std::printf("//   g++ -std=c++20 -O2 tools/gen-big5-table/main.cpp -o /tmp/gen-big5-table\n");
    std::printf(
        "//   /tmp/gen-big5-table /tmp/STCharacters.txt /tmp/TWVariants.txt >"
        " src/text/big5table.cpp\n");
    std::printf("#include \"text/gbbig5.h\"\n\n");
    std::printf("namespace tamsel {\n\n");
    std::printf("const std::array<std::uint16_t, %d> kGbToBig5Table{\n", kRows * kCells);
    for (int row = 0; row < kRows; ++row) {
        std::printf("    // GB row %02X\n", 0xA1 + row);
        for (int cell = 0; cell < kCells; ++cell) {
            std::printf("%s0x%04X,", cell % 10 == 0 ? "    " : " ", table[row * kCells + cell]);
            if (cell % 10 == 9 || cell == kCells - 1) std::printf("\n");
        }
    }
    std::printf("};\n\n}  // namespace tamsel\n");

    // Checks: a few known cells, and no blank where a defined GB2312 character
    // reads as a Big5 one by itself (A1A1 is blank by choice).
    bool allGood = true;
    int fillers = 0;
    for (int i = 0; i < kRows * kCells; ++i) {
        if (table[i] != kFiller) continue;
        ++fillers;
        if (i == 0) continue;
        const std::string cell{static_cast<char>(0xA1 + i / kCells),
                               static_cast<char>(0xA1 + i % kCells)};
        auto ch = convert("GB2312", "UTF-8", cell);
        if (ch && firstTwoByte({*ch}, "BIG5")) {
            std::fprintf(stderr, "GB %02X%02X is blank but Big5 holds %s: WRONG\n",
                         0xA1 + i / kCells, 0xA1 + i % kCells, ch->c_str());
            allGood = false;
        }
    }
    std::fprintf(stderr, "entries %zu, fillers 0x2020: %d\n", table.size(), fillers);
    const struct {
        int gb;
        std::uint16_t big5;
    } samples[] = {{0xA1A2, 0xA142},  {0xA1A3, 0xA143},  {0xA1A4, 0xA145},  {0xB0A1, 0xB0DA},
                   {0xB3B5, 0xA8AE},  {0xBAEC, 0xACF5},  {0xC2ED, 0xB0A8},  {0xCEAA, 0xACB0},
                   {0xA1A1, kFiller}, {0xA1FE, kFiller}, {0xA2A1, kFiller}, {0xF7FE, kFiller}};
    for (const auto& s : samples) {
        std::uint16_t got = table[((s.gb >> 8) - 0xA1) * kCells + ((s.gb & 0xFF) - 0xA1)];
        std::fprintf(stderr, "GB %04X -> %04X (expected %04X) %s\n", s.gb, got, s.big5,
                     got == s.big5 ? "ok" : "WRONG");
        allGood &= got == s.big5;
    }
    return allGood ? 0 : 1;
}
