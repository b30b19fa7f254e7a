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

// Checks the whole text: a valid board string, square pairs of 30..119 that
// each move a piece and take no piece of the mover's own colour, up to the
// first "END.". Nothing when the text is short, breaks off without "END.",
// or holds a bad pair.
std::optional<GameFileContent> parseGameFile(std::string_view text);

}  // namespace tamsel
