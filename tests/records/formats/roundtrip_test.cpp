#include <gtest/gtest.h>

#include "records/formats/dhtmlxq.h"
#include "records/formats/gameformats.h"
#include "records/formats/pgn.h"
#include "records/gamefile.h"
#include "rules/fen.h"
#include "treecompare.h"

namespace tamsel {
namespace {

using testing::treeDifference;

// Games in ICCS PGN: set-up starts, black first, tandem pieces, variations
// nested every way, comments in CJK and ASCII.
const char* const kGames[] = {
    // Variations on the first move, two alternatives on one move, a
    // variation inside a variation, one on the last move; comments all over.
    R"([Event "测试杯 Test Cup"]
[Red "许银川"]
[Black "Lü Qin"]
[Result "1-0"]
[Format "ICCS"]

{开局 an opening} 1. H2-E2 {当头炮 central cannon} (1. B2-E2 (1. C3-C4 {仙人指路}) 1... H9-G7) 1... H9-G7
(1... B7-E7 2. H0-G2 (2. B0-C2 B9-C7 {nested 嵌套}) 2... B9-C7) (1... C6-C5)
2. H0-G2 I9-H9 {车 rook} 3. I0-H0 (3. G3-G4) 3... B9-C7 (3... H7-I7 {last}) 1-0
)",
    // A set-up start, black to move first, a variation of black's first move.
    R"([Event "残局 ending"]
[Result "*"]
[FEN "3k5/4a4/4b4/9/9/4r4/9/4B4/4A4/2C1K4 b - - 0 1"]
[Format "ICCS"]

1... E4-D4 {黑先} (1... E4-E3 2. C0-C2) 2. E0-F0 D4-D0 {将军 check} 3. F0-F1 *
)",
    // Soldiers three on a file and two on another, then the middle one.
    R"([Result "*"]
[FEN "5k3/9/4P4/2P1P4/2P1P4/9/9/9/9/3K5 w - - 0 1"]
[Format "ICCS"]

1. E6-D6 {中兵 middle} F9-F8 2. C6-C7 (2. C5-B5 F8-F9) 2... F8-F9 3. E7-E8 *
)",
    // Four black soldiers on one file, black first.
    R"([Result "0-1"]
[FEN "3k5/9/9/9/8R/4p4/4p4/4p4/4p4/5K3 b - - 0 1"]
[Format "ICCS"]

1... E2-D2 (1... E3-F3 {三卒}) (1... E4-D4) 2. I5-I6 E1-E0 0-1
)",
    // Tandem chariots, horses and cannons.
    R"([Result "1/2-1/2"]
[FEN "2bak4/4a4/1r2b1n2/1r7/9/2C1N4/9/2C1N4/4A4/3AK4 w - - 0 1"]
[Format "ICCS"]

1. C4-C5 (1. C2-D2 B6-C6) (1. E4-G5 B7-B8 (1... B6-B5)) 1... B6-B5 2. E2-C1 B7-B9 1/2-1/2
)",
};

FormatRead read(const std::string& text, bool dhtml = false) {
    return dhtml ? readDhtmlXq(text) : readPgn(text);
}

TEST(FormatRoundTrip, EveryGameSurvivesEveryFormat) {
    for (const char* game : kGames) {
        SCOPED_TRACE(game);
        const FormatRead first = readPgn(game);
        ASSERT_TRUE(first.tree) << first.problem.where();
        const GameTree& tree = *first.tree;

        const FormatRead wxf = readPgn(writePgn(tree, Notation::Wxf));
        ASSERT_TRUE(wxf.tree) << wxf.problem.where() << "\n" << writePgn(tree, Notation::Wxf);
        EXPECT_EQ(treeDifference(tree, *wxf.tree), "");
        const std::string chineseText = writePgn(*wxf.tree, Notation::Chinese);
        const FormatRead chinese = readPgn(chineseText);
        ASSERT_TRUE(chinese.tree) << chinese.problem.where() << "\n" << chineseText;
        EXPECT_EQ(treeDifference(tree, *chinese.tree), "");
        const std::string dhtmlText = writeDhtmlXq(*chinese.tree);
        const FormatRead dhtml = read(dhtmlText, true);
        ASSERT_TRUE(dhtml.tree) << dhtml.problem.where() << "\n" << dhtmlText;
        EXPECT_EQ(treeDifference(tree, *dhtml.tree), "") << dhtmlText;
        const std::string iccs = writePgn(*dhtml.tree, Notation::Iccs);
        const FormatRead back = readPgn(iccs);
        ASSERT_TRUE(back.tree) << back.problem.where();
        EXPECT_EQ(treeDifference(tree, *back.tree), "");
        // Written twice, the text is the same.
        EXPECT_EQ(iccs, writePgn(tree, Notation::Iccs));
    }
}

TEST(FormatRoundTrip, ChineseTextMayBeTraditional) {
    const FormatRead simplified = readPgn("1. 炮二平五 马８进７ 2. 马二进三 车９平８ *");
    const FormatRead traditional = readPgn("1. 炮二平五 馬8進7 2. 傌二進三 車9平8 *");
    ASSERT_TRUE(simplified.tree) << simplified.problem.where();
    ASSERT_TRUE(traditional.tree) << traditional.problem.where();
    EXPECT_EQ(treeDifference(*simplified.tree, *traditional.tree), "");
}

TEST(FormatRoundTrip, CncThroughPgnIsTheSameBytes) {
    // One game as shown with red below, one with black below (turned).
    const std::string plain = std::string(kInitialBoardString) + char(70 + 30) + char(67 + 30) +
                              char(7 + 30) + char(24 + 30) + "END.140";
    std::string turnedBoard(kInitialBoardString.rbegin(), kInitialBoardString.rend());
    const std::string turned = turnedBoard + char(70 + 30) + char(67 + 30) + "END.140";
    for (const std::string& cnc : {plain, turned, std::string(kInitialBoardString) + "END.140"}) {
        const FormatRead read = readGameBytes(cnc, GameFormat::Cnc);
        ASSERT_TRUE(read.tree) << read.problem.where();
        std::vector<std::string> warnings;
        const std::optional<std::string> pgn =
            gameTreeBytes(*read.tree, GameFormat::Pgn, Notation::Chinese, warnings);
        ASSERT_TRUE(pgn);
        const FormatRead again = readGameBytes(*pgn, GameFormat::Pgn);
        ASSERT_TRUE(again.tree) << again.problem.where() << "\n" << *pgn;
        const std::optional<std::string> bytes =
            gameTreeBytes(*again.tree, GameFormat::Cnc, Notation::Chinese, warnings);
        ASSERT_TRUE(bytes);
        EXPECT_EQ(*bytes, cnc);
        EXPECT_TRUE(warnings.empty());
    }
}

TEST(FormatRoundTrip, CncDropsWhatItCannotHoldWithWarnings) {
    const FormatRead read = readPgn(kGames[0]);
    ASSERT_TRUE(read.tree);
    std::vector<std::string> warnings;
    const std::optional<std::string> bytes =
        gameTreeBytes(*read.tree, GameFormat::Cnc, Notation::Chinese, warnings);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->size(), 97u + 2 * read.tree->main.nodes.size());
    EXPECT_EQ(warnings, (std::vector<std::string>{".cnc 文件不能保存变着，已略去",
                                                  ".cnc 文件不能保存注释，已略去",
                                                  ".cnc 文件不能保存标签，已略去"}));
}

GameNode node(const char* move) {
    GameNode n;
    EXPECT_TRUE(parseCoordinateMove(move, n.from, n.to)) << move;
    return n;
}

// A tree that cannot be written is refused whole, with the reason.
TEST(FormatRoundTrip, AnUnwritableTreeSaysWhy) {
    GameTree base;
    base.start.setInitial();
    base.toMove = kRed;

    GameTree illegal = base;
    illegal.main.nodes = {node("h2e2"), node("h9g7")};
    GameLine alternative;
    alternative.nodes = {node("b9c7"), node("e2e5"), node("a9a8")};
    illegal.main.nodes[1].alternatives.push_back(alternative);

    GameTree deep = base;
    deep.main.nodes = {node("h2e2")};
    GameNode* innermost = &deep.main.nodes[0];
    for (int depth = 0; depth <= kMaxVariationDepth; ++depth) {
        innermost->alternatives.push_back(GameLine{{node("b2e2")}});
        innermost = &innermost->alternatives.back().nodes[0];
    }

    GameTree long_ = base;
    for (std::size_t i = 0; i <= kMaxGameFileMoves / 4; ++i) {
        for (const char* m : {"h0g2", "h9g7", "g2h0", "g7h9"}) long_.main.nodes.push_back(node(m));
    }

    const struct {
        const char* what;
        const GameTree& tree;
        GameFormat format;
        std::string why;
    } cases[] = {
        {"an illegal move in a variation", illegal, GameFormat::Pgn, "第3步不是合法着法"},
        {"variations nested too deep", deep, GameFormat::DhtmlXq, "变着嵌套太深"},
        {"too long for a .cnc file", long_, GameFormat::Cnc, "着法太多：.cnc 文件最多 400 步"},
        {"a format that is not written", base, GameFormat::Xqf, "不能写成这种格式"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> warnings;
        std::string why;
        EXPECT_FALSE(gameTreeBytes(c.tree, c.format, Notation::Chinese, warnings, &why)) << c.what;
        EXPECT_EQ(why, c.why) << c.what;
    }
}

}  // namespace
}  // namespace tamsel
