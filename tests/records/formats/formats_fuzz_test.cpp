// Random and damaged input for every format's reader: a reader gives a game
// or a problem with a message, never a crash or a hang. Fixed seeds and case
// counts keep the run short and the same each time.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "records/formats/dhtmlxq.h"
#include "records/formats/gameformats.h"
#include "records/formats/pgn.h"
#include "records/formats/textencoding.h"
#include "xqfgenerator.h"

namespace tamsel {
namespace {

const char* const kPgn =
    "[Game \"Chinese Chess\"]\n[Event \"杯\"]\n[Format \"ICCS\"]\n\n{开局} 1. H2-E2 {注} "
    "(1. B2-E2 H9-G7 (1... B7-E7)) 1... H9-G7 2. H0-G2 I9-H9 *\n";

std::string mutate(std::string s, std::mt19937& random) {
    const int edits = 1 + static_cast<int>(random() % 6);
    for (int i = 0; i < edits && !s.empty(); ++i) {
        const std::size_t at = random() % s.size();
        switch (random() % 4) {
            case 0:
                s[at] = static_cast<char>(random());
                break;
            case 1:
                s.erase(at, 1 + random() % 8);
                break;
            case 2:
                s.insert(at, 1, "(){}[]\"; .0123456789-+"[random() % 22]);
                break;
            default:
                s.resize(at);
                break;
        }
    }
    return s;
}

void expectAnswer(const FormatRead& r) {
    if (!r.tree) {
        EXPECT_FALSE(r.problem.message.empty());
    }
}

TEST(FormatReaders, SurviveDamagedAndRandomInput) {
    std::mt19937 random(20261213);
    const FormatRead good = readPgn(kPgn);
    ASSERT_TRUE(good.tree);
    std::vector<std::string> ignored;
    const std::string samples[] = {
        kPgn,
        writePgn(*good.tree, Notation::Chinese),
        writePgn(*good.tree, Notation::Wxf),
        writeDhtmlXq(*good.tree),
        *gameTreeBytes(*good.tree, GameFormat::Cnc, Notation::Iccs, ignored),
        "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w - - 0 1\n",
        testing::XqfGenerator(10).file(*good.tree, "题", "红"),
        testing::XqfGenerator(18).file(*good.tree, "题", "红"),
    };
    const GameFormat formats[] = {GameFormat::Pgn, GameFormat::DhtmlXq, GameFormat::Cnc,
                                  GameFormat::Fen, GameFormat::Xqf};
    for (int round = 0; round < 3000; ++round) {
        const std::string& sample = samples[round % std::size(samples)];
        const std::string input = mutate(sample, random);
        for (GameFormat format : formats) expectAnswer(readGameBytes(input, format));
    }
    for (int round = 0; round < 300; ++round) {
        std::string noise(random() % 3000, '\0');
        for (char& c : noise) c = static_cast<char>(random());
        for (GameFormat format : formats) expectAnswer(readGameBytes(noise, format));
    }
}

TEST(FormatReaders, SayWhereTheInputWentWrong) {
    const struct {
        std::string input;
        GameFormat format;
        const char* where;
    } cases[] = {
        {"[Format \"ICCS\"]\n\n1. H2-E2 H9-G7\n2. H2-H9 *", GameFormat::Pgn,
         "第4行：“H2-H9”不是这里的合法着法"},
        {"[Event \"x\n1. H2-E2 *", GameFormat::Pgn, "第1行：标签的值缺少结尾的引号"},
        {"1. H2-E2 (H9-G7\n\n", GameFormat::Pgn, "第1行：“H9-G7”不是这里的合法着法"},
        {"1. H2-E2 (H0-G2\n\n", GameFormat::Pgn, "第3行：变着缺少结尾的“)”"},
        {"1. 炮二平五 马8进7 2. 车九进二 马马马马 *", GameFormat::Pgn,
         "第1行：“马马马马”不是这种记法的着法"},
        {"[Format \"WXF\"]\n1. C2.5 H8+7\n2. H2+3 Q2+1 *", GameFormat::Pgn,
         "第3行：“Q2+1”不是这种记法的着法"},
        {"[Event \"x\"]\n[FEN \"4k4/9/9 w\"]\n1. H2-E2 *", GameFormat::Pgn,
         "第2行：“4k4/9/9 w”不是正确的 FEN"},
        {"[FEN \"4k4/9/9/9/9/9/9/9/9/4K4 w\"]\n*", GameFormat::Pgn,
         "第1行：FEN 的局面在对局中不可能出现"},
        {"\n4k4/9/9/9/9/9/9/9/9/4K4 w\n", GameFormat::Fen, "第2行：局面在对局中不可能出现"},
        {"\n\n", GameFormat::Fen, "第1行：文件里没有 FEN"},
        {"[DhtmlXQ]\n[DhtmlXQ_movelist]77477062\n7747[/DhtmlXQ_movelist]\n[/DhtmlXQ]",
         GameFormat::DhtmlXq, "第2行：第3步“7747”不是这里的合法着法"},
        {std::string(90, 'N') + "END.140", GameFormat::Cnc, "第0字节："},
        {std::string(kInitialBoardString) + "\x64\x61\x64\x61" + "END.140", GameFormat::Cnc,
         "第92字节：象棋文件错误？第2步不合规则"},
        {std::string(kInitialBoardString) + "\x64\x61\x26\x36" + "END.140", GameFormat::Cnc,
         "第92字节：象棋文件错误？第2步不合规则"},
        {"1. \xB3\xB5\xB6\xFE\xFF\xFF *", GameFormat::Pgn, "字节：不是 UTF-8、GBK 或 Big5 文本"},
    };
    for (const auto& c : cases) {
        const FormatRead r = readGameBytes(c.input, c.format);
        ASSERT_FALSE(r.tree) << c.input;
        EXPECT_NE(r.problem.where().find(c.where), std::string::npos) << r.problem.where();
    }
}

TEST(FormatReaders, OversizedFilesAreRefusedWhole) {
    const std::string big(kMaxInterchangeFileBytes + 1, ' ');
    const FormatRead r = readGameBytes(big, GameFormat::Pgn);
    EXPECT_FALSE(r.tree);
    EXPECT_EQ(r.problem.where(), "第4194304字节：文件大于 4194304 字节");
}

TEST(TextEncoding, TellsUtf8GbkAndBig5Apart) {
    const std::string utf8 = "1. 炮二平五 馬8進7 {紅方 開局}";
    const std::string gbk =
        "\xC5\xDA\xB6\xFE\xC6\xBD\xCE\xE5 \xC2\xED\x38\xBD\xF8\x37";  // 炮二平五 马8进7
    const std::string big5 =
        "\xAC\xB6\xA4\x47\xA5\xAD\xA4\xAD \xB0\xA8\x38\xB6\x69\x37";  // 炮二平五 馬8進7
    const auto a = decodeText(utf8);
    const auto b = decodeText(gbk);
    const auto c = decodeText(big5);
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(a->encoding, TextEncoding::Utf8);
    EXPECT_EQ(b->encoding, TextEncoding::Gbk);
    EXPECT_EQ(b->utf8, "炮二平五 马8进7");
    EXPECT_EQ(c->encoding, TextEncoding::Big5);
    EXPECT_EQ(c->utf8, "炮二平五 馬8進7");
}

}  // namespace
}  // namespace tamsel
