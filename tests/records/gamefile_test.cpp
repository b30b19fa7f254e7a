// Game files: the bytes written for a game, reading them back with the
// reader's limits, current and older files, and the files that are refused.
#include "records/gamefile.h"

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

std::string tempPath(const std::string& name) {
    return ::testing::TempDir() + "gamefile_" + name + "_" + std::to_string(getpid()) + ".cnc";
}

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

using test::sq;

GameHistory playedHistory(std::initializer_list<std::pair<const char*, const char*>> moves) {
    EngineBoard board;
    board.setInitial();
    GameHistory history;
    for (const auto& [from, to] : moves) EXPECT_TRUE(playMove(board, history, sq(from), sq(to)));
    return history;
}

std::string pair(Square from, Square to) {
    return {static_cast<char>(from + kSquareOffset), static_cast<char>(to + kSquareOffset)};
}

TEST(GameFile, GameOfNMovesIs97Plus2NBytes) {
    const GameHistory history =
        playedHistory({{"h2", "e2"}, {"h9", "g7"}, {"h0", "g2"}, {"i9", "h9"}, {"i0", "h0"}});
    const std::string bytes = gameFileText(kInitialBoardString, history, true);
    EXPECT_EQ(bytes.size(), 97u + 2 * 5);
    EXPECT_EQ(bytes.substr(0, 90), kInitialBoardString);
    EXPECT_EQ(bytes.substr(90, 2), pair(sq("h2"), sq("e2")));
    EXPECT_EQ(bytes.substr(bytes.size() - 7), "END.140");
    for (unsigned char c : bytes.substr(90, 10)) {
        EXPECT_GE(c, 30);
        EXPECT_LE(c, 119);
    }
    // The position alone: the board string and the trailer.
    EXPECT_EQ(gameFileText(kInitialBoardString, history, false).size(), 97u);
}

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
    std::remove(path.c_str());
}

TEST(GameFile, ReaderTakesAtMost1999CharactersAndStopsAtALineBreak) {
    const std::string path = tempPath("limits");
    std::ofstream(path, std::ios::binary) << std::string(2500, 'N');
    EXPECT_EQ(readGameFileText(path)->size(), 1999u);
    std::ofstream(path, std::ios::binary) << std::string(kInitialBoardString) << "END.140\nrest";
    EXPECT_EQ(*readGameFileText(path), std::string(kInitialBoardString) + "END.140");
    std::remove(path.c_str());
    EXPECT_FALSE(readGameFileText(path).has_value());
    EXPECT_FALSE(writeGameFile(tempPath("no/such/folder"), "x"));
}

TEST(GameFile, TurnedGameStoresATurnedBoardAndCanonicalSquares) {
    EngineBoard turned;
    turned.setInitial();
    transformBoard(turned, kHalfTurn);
    const std::string text = boardString(turned) + pair(sq("h2"), sq("e2")) + "END.140";
    const std::optional<GameFileContent> content = parseGameFile(text);
    ASSERT_TRUE(content.has_value());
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
    for (const auto& c : cases) EXPECT_FALSE(parseGameFile(c.text).has_value()) << c.what;
    // Bytes after the end are not read.
    EXPECT_TRUE(parseGameFile(board + move + "END.140" + char(7) + "junk").has_value());
}

}  // namespace
}  // namespace tamsel
