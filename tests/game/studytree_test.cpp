// Studying games of other programs' formats: a PGN with variations and
// comments stepped as a record is, its branches offered as choice buttons,
// its comments in the chat pane; Save As writing the studied game whole; a
// broken file refused with where it broke, the study before it untouched.
#include <gtest/gtest.h>

#include "records/formats/gameformats.h"
#include "studyfixture.h"

namespace tamsel {
namespace {

using test::sq;

const char* const kPgn = R"([Game "Chinese Chess"]
[Event "测试对局"]
[Red "红方棋手"]
[Result "*"]
[Format "ICCS"]

{全局说明 intro} 1. H2-E2 {当头炮} 1... H9-G7 (1... B7-E7 {顺炮} 2. H0-G2) (1... C6-C5)
2. H0-G2 I9-H9 3. I0-H0 (3. B0-C2) *
)";

class TreeStudy : public test::StudyTest {
protected:
    void openPgn(const std::string& text = kPgn) {
        const QString name = path("game.pgn");
        writeFile(name, text);
        view.files = {name};
        controller->ReadLabelClick();
    }
    void tick() {
        ASSERT_TRUE(controller->qiJuTimerRunning());
        controller->QiJuTimerTimer();
    }
};

TEST_F(TreeStudy, PgnIsSteppedWithItsCommentsAndBranches) {
    openPgn();
    ASSERT_TRUE(state().mode.study());
    EXPECT_FALSE(state().mode.guess());
    EXPECT_EQ(view.chatTexts().mid(0, 3), (QStringList{"棋谱研究", "测试对局", "全局说明 intro"}));
    // The open dialog offers the other formats too.
    EXPECT_TRUE(view.fileChoices.back().filter.contains("*.pgn"));

    controller->NextLabelClick();
    EXPECT_EQ(canonical().kinds[sq("e2")], kCannon);
    EXPECT_EQ(view.chatTexts().back(), "当头炮");
    tick();  // black's reply has three alternatives
    ASSERT_TRUE(state().choicePending);
    EXPECT_EQ(view.choiceButtons, (QStringList{"马８进７", "炮２平５", "卒３进１"}));
    EXPECT_TRUE(view.chatTexts().contains("当头炮"));  // kept with the choice
    controller->ChoiceButtonClick(1);
    EXPECT_EQ(canonical().kinds[sq("e7")], kCannon);
    EXPECT_TRUE(view.chatTexts().contains("顺炮"));
    controller->NextLabelClick();
    EXPECT_EQ(canonical().kinds[sq("g2")], kHorse);
    // The variation ends there.
    controller->NextLabelClick();
    EXPECT_TRUE(view.chatTexts().contains("该棋局到此结束！"));

    // Back returns to red to move before the branch; Next offers it again.
    controller->BackLabelClick();
    controller->BackLabelClick();
    EXPECT_EQ(state().history.count, 0);
    controller->NextLabelClick();
    tick();
    EXPECT_TRUE(state().choicePending);
    controller->ChoiceButtonClick(0);
    EXPECT_EQ(canonical().kinds[sq("g7")], kHorse);
    // The user's own moves follow the record; one may be an alternative.
    move("h0", "g2");
    EXPECT_EQ(canonical().kinds[sq("g2")], kHorse);
    tick();
    move("b0", "c2");
    EXPECT_EQ(canonical().kinds[sq("c2")], kHorse);
}

TEST_F(TreeStudy, HintListsEveryAlternative) {
    openPgn();
    controller->NextLabelClick();
    controller->QiJuTimerTimer();  // the branch is offered
    controller->ChoiceButtonClick(0);
    controller->NextLabelClick();  // red's 2. H0-G2
    controller->QiJuTimerTimer();  // black's I9-H9
    controller->ChessImageDblClick();
    EXPECT_EQ(view.chatTexts().mid(1), (QStringList{"可以走以下走法：", "车一平二", "马八进七"}));
}

TEST_F(TreeStudy, SaveAsWritesTheStudiedGameWhole) {
    openPgn();
    const QString out = path("copy.pgn");
    view.files = {out};
    controller->SaveAsClick();
    const FormatRead again = readGameTreeFile(out.toStdString());
    ASSERT_TRUE(again.tree) << again.problem.message;
    EXPECT_EQ(again.tree->main.nodes.size(), 5u);
    EXPECT_EQ(again.tree->main.nodes[1].alternatives.size(), 2u);
    EXPECT_EQ(again.tree->comment, "全局说明 intro");
}

// A file named on the command line (or handed over by a later start) is
// studied as 读入 studies it, with no dialog; during a game it is refused
// and the game goes on.
TEST_F(TreeStudy, FileGivenByNameIsStudiedOutsideAGameOnly) {
    const QString name = path("given.pgn");
    writeFile(name, kPgn);
    controller->DirectFightClick();
    ASSERT_TRUE(state().inGame);
    controller->openFileForStudy(name);
    EXPECT_EQ(view.messages.back(), "请先结束当前的对局，再打开棋谱。");
    EXPECT_TRUE(state().inGame);

    view.defaultAnswer = true;  // 真的要退出该局? yes
    controller->EndBtnClick();
    controller->openFileForStudy(name);
    EXPECT_TRUE(view.fileChoices.empty());
    ASSERT_TRUE(state().mode.study());
    EXPECT_EQ(view.chatTexts().mid(0, 3), (QStringList{"棋谱研究", "测试对局", "全局说明 intro"}));
}

TEST_F(TreeStudy, BrokenFileIsRefusedSayingWhereAndChangesNothing) {
    openPgn();
    controller->NextLabelClick();
    const EngineBoard before = state().board;
    openPgn("[Format \"ICCS\"]\n\n1. H2-E2 H9-G7\n2. H2-H9 *\n");
    ASSERT_EQ(view.messages.size(), 1);
    EXPECT_TRUE(view.messages[0].startsWith("象棋文件错误？\n")) << view.messages[0].toStdString();
    EXPECT_TRUE(view.messages[0].endsWith("game.pgn：第4行：“H2-H9”不是这里的合法着法"))
        << view.messages[0].toStdString();
    EXPECT_TRUE(state().mode.study());
    EXPECT_EQ(state().board, before);
}

TEST_F(TreeStudy, GameOfAnyFormatIsSavedInItAndReadBack) {
    controller->DirectFightClick();
    move("h2", "e2");
    ASSERT_TRUE(waitIdle());
    for (const char* name : {"played.pgn", "played.ubb", "played.fen"}) {
        view.files = {path(name)};
        controller->SaveAsClick();
        const FormatRead read = readGameTreeFile(path(name).toStdString());
        ASSERT_TRUE(read.tree) << read.problem.message;
        const std::size_t moves = std::string(name) == "played.fen" ? 0u : 2u;
        EXPECT_EQ(read.tree->main.nodes.size(), moves) << name;
    }
}

}  // namespace
}  // namespace tamsel

namespace tamsel {
namespace {

class LibraryRecordSaved : public test::StudyTest {
protected:
    std::vector<std::pair<std::string, std::string>> records() const override {
        return {{"车将三应", test::boardOf("4k4/9/1c4n2/p8/9/8R/9/9/9/5K3 w") +
                                 "C105T000T001m725C514END.V000p205C513END.V001j504C506END."}};
    }
};

TEST_F(LibraryRecordSaved, AsPgnWithItsVariationsAndAsCncThePositionShown) {
    controller->BookClick(1);
    controller->QiJuListBoxDblClick(0);
    controller->NextLabelClick();
    view.files = {path("record.pgn")};
    controller->SaveAsClick();
    const FormatRead read = readGameTreeFile(path("record.pgn").toStdString());
    ASSERT_TRUE(read.tree) << read.problem.message;
    ASSERT_EQ(read.tree->main.nodes.size(), 3u);
    EXPECT_EQ(read.tree->main.nodes[1].alternatives.size(), 2u);
    EXPECT_EQ(read.tree->tags.front(),
              (std::pair<std::string, std::string>{"Title", "1) 车将三应"}));
    // The program's own file keeps the position shown, as it always has.
    view.files = {path("record.cnc")};
    controller->SaveAsClick();
    EXPECT_EQ(readFile(path("record.cnc")).size(), 97u);
}

}  // namespace
}  // namespace tamsel
