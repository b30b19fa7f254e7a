// Game files through the controller: Save and Save As, the offer at a
// game's end, continuing a saved game against the computer (also with black
// at the bottom), the study of a file, reading a position for setting up,
// and broken files, also random ones.
#include <gtest/gtest.h>

#include <QDate>

#include <random>

#include "records/gamefile.h"
#include "records/movetext.h"
#include "rules/movegen.h"
#include "studyfixture.h"

namespace tamsel {
namespace {

using test::boardOf;
using test::sq;

const std::string kStart(kInitialBoardString);

std::string pair(const char* from, const char* to) {
    return {static_cast<char>(sq(from) + kSquareOffset), static_cast<char>(sq(to) + kSquareOffset)};
}

// The initial position with black at the bottom, as a game shown turned.
std::string turnedStart() {
    EngineBoard board;
    board.setInitial();
    transformBoard(board, kHalfTurn);
    return boardString(board);
}

class GameFiles : public test::StudyTest {
protected:
    std::vector<std::pair<std::string, std::string>> records() const override {
        return {{"车将三应", boardOf("4k4/9/1c4n2/p8/9/8R/9/9/9/5K3 w") +
                                 "C105T000T001m725C514END.V000p205C513END.V001j504C506END."}};
    }
    // Plays red's move against the computer and waits for its reply.
    void play(const char* from, const char* to) {
        move(from, to);
        ASSERT_TRUE(waitIdle());
    }
};

TEST_F(GameFiles, GameOfNMovesIsSavedAs97Plus2NBytes) {
    controller->DirectFightClick();
    play("h2", "e2");
    play("b0", "c2");
    ASSERT_EQ(state().history.count, 4);
    const QString name = path("game.cnc");
    view.files = {name};
    controller->SaveClick();
    ASSERT_EQ(view.fileChoices.size(), 1u);
    // The program's own files come first; other programs' formats follow.
    EXPECT_EQ(view.fileChoices[0].filter.split(";;").front(), "Tamsel文件(*.cnc)");
    EXPECT_EQ(view.fileChoices[0].defaultSuffix, "cnc");
    std::string bytes = readFile(name);
    EXPECT_EQ(bytes.size(), 97u + 2 * 4);
    EXPECT_EQ(bytes.substr(0, 90), kStart);
    EXPECT_EQ(bytes.substr(90, 2), pair("h2", "e2"));
    EXPECT_EQ(view.chat.back().first, "保存文件成功！");

    // Saved again after another move: the same file, without asking.
    play("h0", "g2");
    controller->SaveClick();
    EXPECT_EQ(view.fileChoices.size(), 1u);
    EXPECT_EQ(readFile(name).size(), 97u + 2 * 6);
    // Save As always asks.
    view.files = {path("other.cnc")};
    controller->SaveAsClick();
    EXPECT_EQ(view.fileChoices.size(), 2u);
    EXPECT_EQ(readFile(path("other.cnc")), readFile(name));
    EXPECT_EQ(controller->gameFileName(), path("other.cnc"));
    // A new game forgets the file.
    controller->DirectFightClick();
    EXPECT_EQ(controller->gameFileName(), " ");
}

// Saved in another program's format, a game played here names its players,
// its date and an open result.
TEST_F(GameFiles, PlayedGameSavedAsPgnNamesItsPlayersAndDate) {
    controller->DirectFightClick();
    play("h2", "e2");
    view.files = {path("game.pgn")};
    controller->SaveClick();
    const std::string text = readFile(path("game.pgn"));
    const std::string date = QDate::currentDate().toString("yyyy.MM.dd").toStdString();
    for (const std::string tag : {"[Date \"" + date + "\"]", std::string("[Red \"自己\"]"),
                                  std::string("[Black \"电脑\"]"), std::string("[Result \"*\"]")})
        EXPECT_NE(text.find(tag), std::string::npos) << tag << "\n" << text;
}

TEST_F(GameFiles, CancelledOrUnwritableSaveWritesNothing) {
    controller->DirectFightClick();
    play("h2", "e2");
    controller->SaveClick();  // no file chosen
    EXPECT_TRUE(view.messages.isEmpty());
    EXPECT_EQ(controller->gameFileName(), " ");
    view.files = {path("no/such/folder/game.cnc")};
    controller->SaveClick();
    EXPECT_EQ(view.messages, QStringList{"打不开文件！"});
    EXPECT_FALSE(view.chatTexts().contains("保存文件成功！"));
}

TEST_F(GameFiles, ContinuedGameHasTheSameBoardAndMoves) {
    // A game saved, ended and continued: black's reply was its last move,
    // so the player is to move.
    controller->DirectFightClick();
    play("h2", "e2");
    play("h0", "g2");
    move("i0", "h0");
    ASSERT_TRUE(waitIdle());
    const EngineBoard played = state().board;
    const QStringList lines = view.moveLines;
    const QString name = path("continued.cnc");
    view.files = {name};
    controller->SaveClick();
    const std::string saved = readFile(name);

    view.answers = {true};
    controller->EndBtnClick();
    view.files = {name};
    controller->RestoreQiJuClick();
    EXPECT_EQ(state().board, played);
    EXPECT_EQ(view.moveLines, lines);
    EXPECT_TRUE(state().mode.versusComputer());
    EXPECT_TRUE(state().inGame);
    EXPECT_EQ(state().mySide, kRed);
    EXPECT_TRUE(view.checked(Control::ChuJi));
    EXPECT_TRUE(view.checked(Control::BlackBtn));
    EXPECT_EQ(state().limits.softMs, 4000);
    EXPECT_EQ(view.chatTexts().back(), "续盘默认为人机对战的初级！");
    EXPECT_EQ(state().sideToMove, kRed);

    // Continued and saved again, the file is the same.
    view.files = {path("again.cnc")};
    controller->SaveAsClick();
    EXPECT_EQ(readFile(path("again.cnc")), saved);
}

TEST_F(GameFiles, ContinuedGameWithBlackAtTheBottom) {
    // Black played at the bottom: a turned board string, canonical squares.
    const std::string bytes =
        turnedStart() + pair("h2", "e2") + pair("h9", "g7") + pair("h0", "g2") + "END.140";
    writeFile(path("black.cnc"), bytes);
    view.files = {path("black.cnc")};
    controller->RestoreQiJuClick();
    EXPECT_EQ(state().mySide, kBlack);
    EXPECT_EQ(state().shownTransform, kHalfTurn);
    EXPECT_EQ(lowerPalaceGeneralColour(state().board), kBlack);
    EngineBoard expected;
    expected.setInitial();
    GameHistory history;
    for (const auto& [from, to] : {std::pair{"h2", "e2"}, {"h9", "g7"}, {"h0", "g2"}}) {
        playMove(expected, history, sq(from), sq(to));
    }
    EXPECT_EQ(canonical(), expected);
    EXPECT_EQ(view.moveLines, (QStringList{"1 红:炮二平五", "2 黑:马８进７", "3 红:马二进三"}));
    EXPECT_TRUE(view.checked(Control::RedBtn));
    EXPECT_EQ(state().sideToMove, kBlack);  // the player's turn
    EXPECT_EQ(engine.thinks, 0);

    view.files = {path("black-again.cnc")};
    controller->SaveAsClick();
    EXPECT_EQ(readFile(path("black-again.cnc")), bytes);
}

TEST_F(GameFiles, ContinuedGameWithAGeneralTakenIsOver) {
    const std::string bytes = boardOf("4k4/9/9/9/9/9/9/9/4R4/4K4 w").substr(0, 4) + "N" +
                              boardOf("4k4/9/9/9/9/9/9/9/4R4/4K4 w").substr(5) + "END.140";
    writeFile(path("over.cnc"), bytes);
    view.files = {path("over.cnc")};
    controller->RestoreQiJuClick();
    EXPECT_EQ(state().sideToMove, kNobody);
    EXPECT_TRUE(view.chatTexts().contains("该局对战结束，悔棋后才可走。"));
}

TEST_F(GameFiles, BrokenFilesAreRefusedAndTheBoardReset) {
    std::string tooLong = kStart;
    while (tooLong.size() < 2100) tooLong += pair("h2", "e2") + pair("e2", "h2");
    tooLong += "END.140";
    // The box gives the file's fault after the program's words.
    const struct {
        const char* what;
        std::string bytes;  // empty: the file does not exist
        const char* message;
    } cases[] = {
        {"missing file", "", "象棋文件错误？"},
        {"short", kStart.substr(0, 40), "象棋文件错误？文件太短，没有完整的棋盘"},
        {"longer than the reader takes", tooLong, "象棋文件错误？没有结束标记“END.”"},
        {"byte outside 30..119", kStart + std::string(1, 20) + "AEND.140",
         "象棋文件错误？第1步的记录不是棋盘上的点"},
        {"no end", kStart + pair("h2", "e2"), "象棋文件错误？没有结束标记“END.”"},
        {"more than 400 moves",
         [] {
             std::string s = kStart;
             for (int i = 0; i < 201; ++i) s += pair("h0", "g2") + pair("g2", "h0");
             return s + "END.140";
         }(),
         "象棋文件错误？步数超过400步"},
    };
    for (const auto& c : cases) {
        controller->DirectFightClick();
        play("h2", "e2");
        const QString name = path("broken.cnc");
        QFile::remove(name);
        if (!c.bytes.empty()) writeFile(name, c.bytes);
        view.messages.clear();
        view.files = {name};
        controller->RestoreQiJuClick();
        EXPECT_EQ(view.messages, QStringList{c.message}) << c.what;
        EXPECT_EQ(state().history.count, 0) << c.what;
        EXPECT_TRUE(view.moveLines.isEmpty()) << c.what;
        EXPECT_EQ(boardString(state().board), kStart) << c.what;
        EXPECT_EQ(state().sideToMove, kNobody) << c.what;
        EXPECT_TRUE(waitIdle()) << c.what;
    }
}

TEST_F(GameFiles, GameEndOffersToSave) {
    controller->DirectFightClick();
    play("h2", "e2");
    view.answers = {true, true};  // resign, then save
    view.files = {path("ended.cnc")};
    controller->FailItemClick();
    controller->ChessTimerTimer();
    EXPECT_EQ(view.questions, (QStringList{"真的要认输?", "将该对局保存成文件吗?"}));
    EXPECT_EQ(readFile(path("ended.cnc")).size(), 97u + 2 * 2);

    // Switched off in the settings, or with no move made, nothing is asked.
    InterfaceSettings settings = controller->settings();
    settings.notSaveQuestion = true;
    controller->applySettings(settings);
    controller->DirectFightClick();
    play("h2", "e2");
    view.questions.clear();
    view.answers = {true};
    controller->FailItemClick();
    controller->ChessTimerTimer();
    EXPECT_EQ(view.questions, QStringList{"真的要认输?"});
    settings.notSaveQuestion = false;
    controller->applySettings(settings);
    controller->DirectFightClick();
    view.questions.clear();
    view.answers = {true};
    controller->FailItemClick();
    controller->ChessTimerTimer();
    EXPECT_EQ(view.questions, QStringList{"真的要认输?"});
}

TEST_F(GameFiles, SavingDuringStudyWritesThePositionShown) {
    open(0);
    controller->NextLabelClick();
    view.files = {path("study.cnc")};
    controller->SaveClick();
    std::string bytes = readFile(path("study.cnc"));
    ASSERT_EQ(bytes.size(), 97u);
    EXPECT_EQ(bytes.substr(0, 90), boardString(state().board));
    EXPECT_EQ(bytes.substr(90), "END.140");
}

TEST_F(GameFiles, FileStudySteppedWithRepliesAndTheUsersMoves) {
    const std::string bytes = kStart + pair("h2", "e2") + pair("h9", "g7") + pair("h0", "g2") +
                              pair("i9", "h9") + "END.140";
    writeFile(path("study.cnc"), bytes);
    view.files = {path("study.cnc")};
    controller->ReadLabelClick();
    EXPECT_TRUE(state().mode.guess());
    EXPECT_FALSE(state().mode.study());
    EXPECT_EQ(state().mySide, kRed);
    EXPECT_EQ(state().sideToMove, kRed);
    EXPECT_EQ(view.chatTexts(), QStringList{"棋谱读入研究!"});
    EXPECT_TRUE(view.enabled(Control::NextLabel));
    EXPECT_TRUE(view.enabled(Control::Save));

    controller->ChessImageDblClick();
    EXPECT_EQ(view.chatTexts(), (QStringList{"以下为棋谱的走法：", "炮二平五"}));
    controller->NextLabelClick();
    EXPECT_EQ(state().history.count, 1);
    EXPECT_TRUE(controller->qiJuTimerRunning());
    EXPECT_EQ(view.animations.back().delayMs, state().moveDelay);
    controller->QiJuTimerTimer();
    EXPECT_EQ(state().history.count, 2);
    EXPECT_EQ(state().sideToMove, kRed);
    EXPECT_TRUE(view.moveLines.isEmpty()) << "stepping adds no list lines";

    // Only the stored move is taken; anything else is ignored quietly.
    move("a0", "a1");
    EXPECT_EQ(state().history.count, 2);
    EXPECT_TRUE(view.messages.isEmpty());
    move("h0", "g2");
    EXPECT_EQ(state().history.count, 3);
    controller->QiJuTimerTimer();
    EXPECT_EQ(state().history.count, 4);
    EXPECT_EQ(view.chat.back().first, "该棋局到此结束！");
    EXPECT_EQ(state().sideToMove, kNobody);
    EXPECT_FALSE(view.enabled(Control::NextLabel));

    // Back at the end with an even count takes two moves.
    controller->BackLabelClick();
    EXPECT_EQ(state().history.count, 2);
    EXPECT_EQ(state().sideToMove, kRed);
    EXPECT_TRUE(view.enabled(Control::NextLabel));
    controller->ZiDongClick(true);
    controller->QiJuTimerTimer();
    controller->QiJuTimerTimer();
    EXPECT_EQ(state().history.count, 4);
    EXPECT_FALSE(controller->qiJuTimerRunning());
}

TEST_F(GameFiles, FileStudyWithBlackAtTheBottomOpensAfterRedsMove) {
    writeFile(path("black.cnc"), turnedStart() + pair("h2", "e2") + pair("h9", "g7") + "END.140");
    view.files = {path("black.cnc")};
    controller->ReadLabelClick();
    EXPECT_EQ(state().mySide, kBlack);
    EXPECT_EQ(state().shownTransform, kHalfTurn);
    EXPECT_EQ(state().history.count, 1);
    EXPECT_EQ(canonical().kinds[sq("e2")], kCannon);
    EXPECT_EQ(state().sideToMove, kBlack);
    move("h9", "g7");
    EXPECT_EQ(state().history.count, 2);
}

TEST_F(GameFiles, ReadWhileSettingUpTakesThePositionOnly) {
    writeFile(path("position.cnc"), turnedStart() + pair("h2", "e2") + "END.140");
    // Outside setup there is nothing to read a position into.
    view.files = {path("position.cnc")};
    controller->BaiJuReadClick();
    EXPECT_TRUE(view.fileChoices.empty());
    // Setting up, a position with black below is turned.
    controller->BaiJuClick();
    controller->BaiJuReadClick();
    EXPECT_EQ(boardString(state().board), kStart);
    EXPECT_EQ(state().history.count, 0);
    // A broken position leaves the board as it was.
    writeFile(path("bad.cnc"), "EFG");
    view.files = {path("bad.cnc")};
    controller->BaiJuReadClick();
    EXPECT_EQ(view.messages.back(), "象棋文件错误？");
    EXPECT_EQ(boardString(state().board), kStart);
}

TEST_F(GameFiles, RandomFilesNeverBreakTheController) {
    // Mutations of a good file, continued or studied, then stepped around.
    const std::string good = kStart + pair("h2", "e2") + pair("h9", "g7") + pair("h0", "g2") +
                             pair("i9", "h9") + pair("i0", "h0") + "END.140";
    std::mt19937 random(3005);
    const QString name = path("random.cnc");
    int refused = 0;
    for (int n = 0; n < 200; ++n) {
        std::string bytes = good;
        for (int e = random() % 4; e > 0 && !bytes.empty(); --e) {
            const std::size_t at = random() % bytes.size();
            if (random() % 3 == 0)
                bytes.resize(at);
            else
                bytes[at] = static_cast<char>(random() % 256);
        }
        writeFile(name, bytes);
        view.messages.clear();
        view.files = {name};
        if (n % 2) {
            controller->RestoreQiJuClick();
            ASSERT_TRUE(waitIdle());
        } else {
            controller->ReadLabelClick();
            for (int i = 0; i < 4; ++i) {
                controller->NextLabelClick();
                if (controller->qiJuTimerRunning()) controller->QiJuTimerTimer();
            }
            controller->BackLabelClick();
        }
        if (!view.messages.isEmpty()) ++refused;
        // At most the file's five moves, and the computer's reply to them.
        ASSERT_LE(state().history.count, 6);
        for (int i = 0; i < state().history.count; ++i) {
            ASSERT_TRUE(isSquare(state().history.records[i].origin));
        }
    }
    EXPECT_GT(refused, 0);
}

}  // namespace
}  // namespace tamsel
