// Game files (*.cnc): the board string of the game's first position as it was
// shown, two bytes per move (from square + 30, to square + 30, canonical
// orientation), then "END.140". No line breaks, no terminating zero.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rules/engineboard.h"
#include "rules/gamehistory.h"

namespace tamsel {

// A reader takes at most this many characters of a file.
inline constexpr std::size_t kMaxGameFileChars = 1999;
inline constexpr std::string_view kGameFileTrailer = "END.140";
// Stored squares are offset by this, so every byte is 30..119.
inline constexpr int kSquareOffset = 30;

// The file's bytes: the board string, the history's moves (none when
// `withMoves` is false) and the trailer.
std::string gameFileText(std::string_view boardString, const GameHistory& history, bool withMoves);

// Writes the bytes to `path` through a temporary file beside it, so a failed
// write leaves an existing file as it was. False when anything fails.
bool writeGameFile(const std::string& path, std::string_view bytes);

// Reads at most 1,999 characters, stopping at a line break. Nothing when the
// file cannot be opened.
std::optional<std::string> readGameFileText(const std::string& path);

// A current file holds "END.14"; an older one stores its squares in the
// orientation of its board string.
bool isCurrentGameFile(std::string_view text);

struct StoredMove {
    Square from;  // canonical orientation
    Square to;
};

// A game file's text taken apart: the board as stored (the orientation it
// was shown in), the transform that brings it to canonical orientation, and
// the moves in canonical orientation.
struct GameFileContent {
    EngineBoard board;
    std::string boardString;
    int transform = 1;
    bool current = true;
    std::vector<StoredMove> moves;
};

// A game file holds at most this many moves: what the program continues.
inline constexpr std::size_t kMaxGameFileMoves = 400;
// The program's own words for a game file it will not use.
inline constexpr std::string_view kGameFileError = "象棋文件错误？";

// The one judgement of a game file's text, the same wherever a file is
// read (the program's 续盘 and 读入, the study of a file, `tamsel-library
// read` and `convert`): a valid board string, square pairs of 30..119 up to
// the first "END.", each a legal move of the side to move (the side of the
// first move's piece begins, then they take turns), a first position that
// can arise in a game, and no more than kMaxGameFileMoves moves. Bytes after
// "END." are not read.
struct GameFileCheck {
    std::optional<GameFileContent> content;
    // Why not, in the program's Chinese; empty when the file is sound.
    std::string fault;
    // The byte the fault lies at, or -1 when it is nowhere in particular.
    long long byte = -1;

    // kGameFileError followed by the fault.
    std::string refusal() const;
};
GameFileCheck checkGameFile(std::string_view text);

// The content of a file the check accepts, or nothing.
std::optional<GameFileContent> parseGameFile(std::string_view text);
// The first position of a file the check accepts, as stored; false otherwise.
bool gameFileBoard(std::string_view text, EngineBoard& board);

}  // namespace tamsel
