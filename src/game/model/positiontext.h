// A game as a position text: the 90-character board string, then two
// characters per move (a square + 30), then "END.". The continue command
// reads it from a game file and the network game carries it. Squares of a
// text holding "END.14" (the current file format) are canonical; an older
// text has them in the orientation of its own board string.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rules/engineboard.h"
#include "rules/gamehistory.h"

namespace tamsel {

inline constexpr int kMaxPositionTextMoves = 400;

struct PositionTextGame {
    EngineBoard board;  // as shown, after the moves
    int transform = 1;  // the shown board's orientation code
    EngineBoard start;  // as shown, before the moves
    GameHistory history;
    std::vector<std::string> moveTexts;  // one per move, as the move list writes them
};

// Reads and replays a position text; `halfTurn` turns the board through 180
// degrees first (the text comes from the peer, whose bottom is our top).
// Nothing is returned when the text is short, its board string or a square
// is not valid, a move is not legal for the side making it (the sides
// alternate), more than 400 moves come, or "END." never does.
std::optional<PositionTextGame> readPositionText(std::string_view text, bool halfTurn,
                                                 std::uint32_t extra);

}  // namespace tamsel
