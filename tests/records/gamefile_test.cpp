// Game files: the bytes written for a game, reading them back with the
// reader's limits, current and older files, and the files that are refused.
#include "records/gamefile.h"
#include "records/formats/gameformats.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "rules/boardtransform.h"
#include "rules/movegen.h"
#include "../support/squares.h"

namespace tamsel {
namespace {

// Builds a path under the test temp folder with the process id in the name, so test binaries
// running at once do not share files; the name may hold a slash, which the write-failure check
// uses to point into a folder that does not exist.
std::string tempPath(const std::string& name) {
    return ::testing::TempDir() + "gamefile_" + name + "_" + std::to_string(getpid()) + ".cnc";
}

// Returns the file's raw bytes, opened in binary so that no line-end translation changes the size
// being checked.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

using test::sq;

// Plays the given moves from the opening position and returns only the history; each move is
// expected to be legal, and a refused one fails the test while the rest are still tried.
GameHistory playedHistory(std::initializer_list<std::pair<const char*, const char*>> moves) {
    EngineBoard board;
    board.setInitial();
    GameHistory history;
    for (const auto& [from, to] : moves) EXPECT_TRUE(playMove(board, history, sq(from), sq(to)));
    return history;
}

// Encodes a move as the two bytes a game file stores, each square shifted by kSquareOffset, so
// tests can build file texts and compare them against written bytes.
std::string pair(Square from, Square to) {
    return {static_cast<char>(from + kSquareOffset), static_cast<char>(to + kSquareOffset)};
}

// Five moves give 90 board bytes, ten square bytes and the seven-byte trailer END.140, so 97 + 2 ×
// 5 = 107 bytes.
TEST(GameFile, GameOfNMovesIs97Plus2NBytes) {
    const GameHistory history =
        playedHistory({{"h2", "e2"}, {"h9", "g7"}, {"h0", "g2"}, {"i9", "h9"}, {"i0", "h0"}});
    const std::string bytes = gameFileText(kInitialBoardString, history, true);
    EXPECT_EQ(bytes.size(), 97u + 2 * 5);
    EXPECT_EQ(bytes.substr(0, 90), kInitialBoardString);
    EXPECT_EQ(bytes.substr(90, 2), pair(sq("h2"), sq("e2")));
    EXPECT_EQ(bytes.substr(bytes.size() - 7), "END.140");
    // Bytes 90 to 99 are the five move pairs, and every square byte must fall in 30..119, the span
    // the parser accepts.
    for (unsigned char c : bytes.substr(90, 10)) {
        EXPECT_GE(c, 30);
        EXPECT_LE(c, 119);
    }
    // The position alone: the board string and the trailer.
    EXPECT_EQ(gameFileText(kInitialBoardString, history, false).size(), 97u);
}

// Writes three moves to disk, reads them back and parses them; an untransformed board gives the
// identity transform, and the third pair comes back as e2 to e6.
TEST(GameFile, WrittenFileReadsBackAsTheSameGame) {
    const GameHistory history = playedHistory({{"h2", "e2"}, {"h9", "g7"}, {"e2", "e6"}});
    const std::string path = tempPath("roundtrip");
    ASSERT_TRUE(writeGameFile(path, gameFileText(kInitialBoardString, history, true)));
    const std::optional<std::string> text = readGameFileText(path);
    ASSERT_TRUE(text.has_value());
    EXPECT_TRUE(isCurrentGameFile(*text));
    const std::optional<GameFileContent> content = parseGameFile(*text);
    ASSERT_TRUE(content.has_value());
    EXPECT_EQ(content->transform, kIdentity);
    ASSERT_EQ(content->moves.size(), 3u);
    EXPECT_EQ(content->moves[2].from, sq("e2"));
    EXPECT_EQ(content->moves[2].to, sq("e6"));
    // Writing again replaces the file whole.
    ASSERT_TRUE(writeGameFile(path, gameFileText(kInitialBoardString, history, false)));
    EXPECT_EQ(readAll(path).size(), 97u);
    // Removes the file so that reruns start without it.
    std::remove(path.c_str());
}

TEST(GameFile, ReaderTakesAtMost1999CharactersAndStopsAtALineBreak) {
    const std::string path = tempPath("limits");
    // 2500 bytes with no line break are cut to the first 1999.
    std::ofstream(path, std::ios::binary) << std::string(2500, 'N');
    EXPECT_EQ(readGameFileText(path)->size(), 1999u);
    // Everything from the first line break on is dropped, so only the board and trailer come back.
    std::ofstream(path, std::ios::binary) << std::string(kInitialBoardString) << "END.140\nrest";
    EXPECT_EQ(*readGameFileText(path), std::string(kInitialBoardString) + "END.140");
    std::remove(path.c_str());
    // Once the file is removed, reading gives no value rather than an empty text.
    EXPECT_FALSE(readGameFileText(path).has_value());
    // The slash in the name points into a folder that does not exist, so writing fails.
    EXPECT_FALSE(writeGameFile(tempPath("no/such/folder"), "x"));
}

TEST(GameFile, TurnedGameStoresATurnedBoardAndCanonicalSquares) {
    EngineBoard turned;
    turned.setInitial();
    // The board is half-turned before its string is taken, so the file records that orientation.
    transformBoard(turned, kHalfTurn);
    // The pair names the canonical squares h2 and e2 even though the board stands turned.
    const std::string text = boardString(turned) + pair(sq("h2"), sq("e2")) + "END.140";
    const std::optional<GameFileContent> content = parseGameFile(text);
    ASSERT_TRUE(content.has_value());
    // The parser recovers the half turn from the board string alone, and the move stays in
    // canonical squares.
    EXPECT_EQ(content->transform, kHalfTurn);
    EXPECT_EQ(content->boardString, boardString(turned));
    EXPECT_EQ(content->moves[0].from, sq("h2"));
}

TEST(GameFile, OlderFileKeepsItsSquaresInTheBoardsOrientation) {
    EngineBoard turned;
    turned.setInitial();
    transformBoard(turned, kHalfTurn);
    // No "END.14": the pair is read on the turned board as it stands.
    const std::string text = boardString(turned) + pair(89 - sq("h2"), 89 - sq("e2")) + "END.";
    EXPECT_FALSE(isCurrentGameFile(text));
    const std::optional<GameFileContent> content = parseGameFile(text);
    ASSERT_TRUE(content.has_value());
    EXPECT_FALSE(content->current);
    EXPECT_EQ(content->moves[0].from, sq("h2"));
    EXPECT_EQ(content->moves[0].to, sq("e2"));
}

TEST(GameFile, RefusesBrokenFiles) {
    const std::string board(kInitialBoardString);
    const std::string move = pair(sq("h2"), sq("e2"));
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"shorter than a board string", board.substr(0, 60)},
        {"board string without trailer", board},
        {"unknown board letter", "Z" + board.substr(1) + "END.140"},
        {"square byte below 30", board + std::string(1, 29) + "ZEND.140"},
        {"square byte above 119", board + std::string("x") + char(120) + "END.140"},
        {"half a pair at the end", board + move + "7"},
        {"moves without an end", board + move},
        {"move from an empty square", board + pair(sq("e4"), sq("e5")) + "END.140"},
        {"move onto its own piece", board + pair(sq("a0"), sq("b0")) + "END.140"},
        {"move onto its own square", board + pair(sq("a0"), sq("a0")) + "END.140"},
        {"second move from the square the first emptied",
         board + move + pair(sq("h2"), sq("h5")) + "END.140"},
    };
    // Every case must be refused, and the case's description is printed beside any one that is
    // accepted.
    for (const auto& c : cases) EXPECT_FALSE(parseGameFile(c.text).has_value()) << c.what;
    // Bytes after the end are not read.
    EXPECT_TRUE(parseGameFile(board + move + "END.140" + char(7) + "junk").has_value());
}

}  // namespace
}  // namespace tamsel

namespace tamsel {
namespace {

// The probe's cases and the rest of the one judgement: every reader of a
// game file (the program's 续盘, 读入 and study, read, convert) refuses
// these with the same words.
TEST(GameFileCheck, RefusesWhatCannotBePlayedWithOneReason) {
    const std::string board(kInitialBoardString);
    const std::string cannon = pair(sq("h2"), sq("e2"));
    std::string tooMany = board;
    // 101 rounds of four horse moves out and back give 404 moves, four more than the 400 the fault
    // text names.
    for (int i = 0; i < 101; ++i) {
        tooMany += pair(sq("b0"), sq("c2")) + pair(sq("b9"), sq("c7")) +
                   pair(sq("c2"), sq("b0")) + pair(sq("c7"), sq("b9"));
    }
    EngineBoard twoChariots;
    twoChariots.setInitial();
    twoChariots.put(sq("e4"), kChariot, kRed);  // a third red chariot
    const struct {
        const char* what;
        std::string text;
        const char* fault;
    } cases[] = {
        {"a chariot jumping its own soldier", board + pair(sq("a0"), sq("a5")) + "END.140",
         "第1步不合规则"},
        {"red moving twice", board + cannon + pair(sq("e2"), sq("e6")) + "END.140",
         "第2步不合规则"},
        {"a position that cannot arise", boardString(twoChariots) + "END.140", "局面不可能出现"},
        {"more moves than the program continues", tooMany + "END.140", "步数超过400步"},
        {"no end", board + cannon, "没有结束标记“END.”"},
        {"half a pair", board + cannon + "7END.140", "第2步的记录不完整"},
        {"a byte off the board", board + "\x10\x20" + "END.140", "第1步的记录不是棋盘上的点"},
        {"short", board.substr(0, 30), "文件太短，没有完整的棋盘"},
    };
    // Each case goes to every reader: checkGameFile gives no content and a refusal of the common
    // prefix plus the case's fault, and parseGameFile, gameFileBoard and the Cnc format reader all
    // refuse it as well.
    for (const auto& c : cases) {
        const GameFileCheck check = checkGameFile(c.text);
        EXPECT_FALSE(check.content) << c.what;
        EXPECT_EQ(check.refusal(), std::string("象棋文件错误？") + c.fault) << c.what;
        EXPECT_FALSE(parseGameFile(c.text)) << c.what;
        EngineBoard position;
        EXPECT_FALSE(gameFileBoard(c.text, position)) << c.what;
        // convert's reader says the same.
        const FormatRead read = readGameBytes(c.text, GameFormat::Cnc);
        EXPECT_FALSE(read.tree) << c.what;
        // The format reader's problem only has to contain the refusal, so it may add words of its
        // own around it.
        EXPECT_NE(read.problem.where().find(check.refusal()), std::string::npos)
            << c.what << ": " << read.problem.where();
    }
    // 400 moves are kept, and a game the program ended by taking a general.
    std::string fourHundred = board;
    // 100 rounds give exactly 400 moves, which is still accepted.
    for (int i = 0; i < 100; ++i) {
        fourHundred += pair(sq("b0"), sq("c2")) + pair(sq("b9"), sq("c7")) +
                       pair(sq("c2"), sq("b0")) + pair(sq("c7"), sq("b9"));
    }
    EXPECT_EQ(parseGameFile(fourHundred + "END.140")->moves.size(), 400u);
    EngineBoard taken;
    taken.setInitial();
    // Without black's general the position parses when no move follows, but a move after it is
    // refused.
    taken.remove(sq("e9"));
    EXPECT_TRUE(parseGameFile(boardString(taken) + "END.140"));
    EXPECT_FALSE(parseGameFile(boardString(taken) + cannon + "END.140"));
}

}  // namespace
}  // namespace tamsel
