/*
 * Tests the DhtmlXQ reader on forum text. Tags get English names, and the result 红胜 becomes 1-0.
 * Moves are four digits each: column, then row counted from the top. A move_parent_ply_id tag
 * attaches a branch, and a commentLine_ply tag attaches a comment. Failures carry a line-prefixed
 * message, and blocks cut short are refused. An unknown tag gives a warning but still yields a
 * tree. Empty text is refused in both formats.
 */
#include "records/formats/dhtmlxq.h"

#include <gtest/gtest.h>

#include "records/formats/gameformats.h"
#include "records/formats/notation.h"

namespace tamsel {
namespace {

// Writes from an empty board, so only the from and to squares matter. For example, 7967 means
// column 7, row 9, giving rank 9−9=0, so "H0". The target is column 6, row 7, which gives "G2".
std::string iccs(const GameNode& n) {
    return writeMove(EngineBoard(), n.from, n.to, Notation::Iccs);
}

// A forum page's block: branches of branches, comments of each line, a
// line break in a comment, tags among the page's own text.
TEST(DhtmlXq, ReadsBranchesOfBranchesAndTheirComments) {
    const char* page = R"(<html><body><div>
[DhtmlXQ]
[DhtmlXQ_title]第01局[/DhtmlXQ_title]
[DhtmlXQ_red]甲[/DhtmlXQ_red][DhtmlXQ_result]红胜[/DhtmlXQ_result]
[DhtmlXQ_binit]8979695949392919097717866646260600102030405060708012720323436383[/DhtmlXQ_binit]
[DhtmlXQ_movelist]796770621927[/DhtmlXQ_movelist]
[DhtmlXQ_move_0_2_1]03041927[/DhtmlXQ_move_0_2_1]
[DhtmlXQ_move_1_3_2]0605[/DhtmlXQ_move_1_3_2]
[DhtmlXQ_comment0]全局说明。[/DhtmlXQ_comment0]
[DhtmlXQ_comment2]主线||第二着[/DhtmlXQ_comment2]
[DhtmlXQ_comment1_3]第一变第三着[/DhtmlXQ_comment1_3]
[DhtmlXQ_comment2_3]嵌套变着[/DhtmlXQ_comment2_3]
[/DhtmlXQ]
</div></body></html>)";
    const FormatRead read = readDhtmlXq(page);
    ASSERT_TRUE(read.tree) << read.problem.where();
    const GameTree& t = *read.tree;
    EXPECT_EQ(t.tags, (std::vector<std::pair<std::string, std::string>>{
                          {"Title", "第01局"}, {"Red", "甲"}, {"Result", "1-0"}}));
    EXPECT_EQ(t.comment, "全局说明。");
    ASSERT_EQ(t.main.nodes.size(), 3u);
    EXPECT_EQ(iccs(t.main.nodes[0]), "H0-G2");
    EXPECT_EQ(iccs(t.main.nodes[1]), "H9-G7");
    // In a comment, "||" is read as a line break, and comment2 belongs to ply 2, the second node.
    EXPECT_EQ(t.main.nodes[1].comment, "主线\n第二着");
    ASSERT_EQ(t.main.nodes[1].alternatives.size(), 1u);
    const GameLine& first = t.main.nodes[1].alternatives[0];
    ASSERT_EQ(first.nodes.size(), 2u);
    EXPECT_EQ(iccs(first.nodes[0]), "A6-A5");
    EXPECT_EQ(first.nodes[1].comment, "第一变第三着");
    // move_1_3_2 hangs branch 2 off branch 1 at ply 3. That ply is branch 1's second node, because
    // branch 1 begins at ply 2.
    ASSERT_EQ(first.nodes[1].alternatives.size(), 1u);
    EXPECT_EQ(iccs(first.nodes[1].alternatives[0].nodes[0]), "A3-A4");
    EXPECT_EQ(first.nodes[1].alternatives[0].nodes[0].comment, "嵌套变着");
}

TEST(DhtmlXq, RefusesWhatDoesNotHangTogether) {
    const struct {
        const char* text;
        const char* where;
    } cases[] = {
        {"no block here", "第1行：没有 [DhtmlXQ] 段"},
        {"[DhtmlXQ]\n[DhtmlXQ_binit]123[/DhtmlXQ_binit]", "第2行：binit 不是 64 个数字"},
        {"[DhtmlXQ]\n\n[DhtmlXQ_movelist]7747706[/DhtmlXQ_movelist]",
         "第3行：着法列表不是每步四个数字"},
        {"[DhtmlXQ]\n[DhtmlXQ_movelist]7740[/DhtmlXQ_movelist]",
         "第2行：第1步“7740”不是这里的合法着法"},
        {"[DhtmlXQ]\n[DhtmlXQ_movelist]7747[/DhtmlXQ_movelist]\n[DhtmlXQ_move_5_1_1]7062[/"
         "DhtmlXQ_move_5_1_1]",
         "第3行：分支接不到任何一路着法上"},
        {"[DhtmlXQ]\n[DhtmlXQ_title]x", "第2行：[DhtmlXQ_title] 没有结尾标签"},
    };
    for (const auto& c : cases) {
        const FormatRead r = readDhtmlXq(c.text);
        EXPECT_FALSE(r.tree) << c.text;
        EXPECT_NE(r.problem.where().find(c.where), std::string::npos) << r.problem.where();
    }
}

// A block cut short anywhere (after the move list, before it, before
// binit, inside a tag) is refused rather than read as another game.
TEST(DhtmlXq, ABlockCutAtAnyTagBoundaryIsRefused) {
    const std::string block = R"([DhtmlXQ]
[DhtmlXQ_title]残局[/DhtmlXQ_title]
[DhtmlXQ_binit]8979695949392919097717866646260600102030405060708012720323436383[/DhtmlXQ_binit]
[DhtmlXQ_movelist]796770621927[/DhtmlXQ_movelist]
[DhtmlXQ_move_0_2_1]03041927[/DhtmlXQ_move_0_2_1]
[DhtmlXQ_comment2]主线[/DhtmlXQ_comment2]
[/DhtmlXQ])";
    ASSERT_TRUE(readDhtmlXq(block).tree);
    int cuts = 0;
    for (std::size_t at = 1; at < block.size(); ++at) {
        // Cuts only at tag boundaries, meaning just before a '[' or just after a ']'. Because at
        // starts at 1, the empty prefix is never tried.
        if (block[at] != '[' && block[at - 1] != ']') continue;
        ++cuts;
        const FormatRead r = readDhtmlXq(block.substr(0, at));
        EXPECT_FALSE(r.tree) << "cut at " << at << ": " << block.substr(0, at);
    }
    EXPECT_GE(cuts, 14);
}

// A damaged tag name loses what the tag held: the reader says so.
TEST(DhtmlXq, ADamagedTagNameIsNamedInAWarning) {
    const FormatRead r = readDhtmlXq(
        "[DhtmlXQ]\n[DhtmlXQ_title]x[/DhtmlXQ_title]\n"
        "[DhtmlXQ_movelisx]7747[/DhtmlXQ_movelisx]\n[/DhtmlXQ]");
    ASSERT_TRUE(r.tree) << r.problem.where();
    // The misspelled movelist tag loses its moves. The game is still read with an empty main line,
    // and exactly one warning is given.
    EXPECT_TRUE(r.tree->main.nodes.empty());
    ASSERT_EQ(r.warnings.size(), 1u);
    EXPECT_NE(r.warnings[0].find("第3行：不认识 [DhtmlXQ_movelisx] 标签"), std::string::npos)
        << r.warnings[0];
}

TEST(GameFormats, AnEmptyTextFileIsNoGame) {
    for (const char* bytes : {"", " \r\n\t\n"}) {
        for (GameFormat format : {GameFormat::Pgn, GameFormat::DhtmlXq}) {
            const FormatRead r = readGameBytes(bytes, format);
            EXPECT_FALSE(r.tree);
            EXPECT_EQ(r.problem.where(), "文件是空的，没有对局");
        }
    }
}

}  // namespace
}  // namespace tamsel
