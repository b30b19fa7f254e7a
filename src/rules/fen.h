// Standard xiangqi FEN and coordinate move notation (file letter a-i, rank
// digit 0-9 counted from red's side), converted to and from the board model.
#pragma once

#include <string>
#include <string_view>

#include "rules/engineboard.h"

namespace tamsel {

inline constexpr std::string_view kInitialFen =
    "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w - - 0 1";

// Parses a FEN (red upper case at the bottom). Besides the syntax it requires
// one general per colour inside its own palace, since the rules and the
// engine work in that orientation. On failure nothing is written.
bool parseFen(std::string_view fen, EngineBoard& board, Colour& sideToMove,
              std::string* error = nullptr);
std::string toFen(const EngineBoard& board, Colour sideToMove);

std::string squareName(Square s);
// Square of a name like "e0", or -1.
Square parseSquareName(std::string_view name);
std::string coordinateMove(Square origin, Square destination);
// Parses "h2e2"; false for anything else.
bool parseCoordinateMove(std::string_view text, Square& origin, Square& destination);

}  // namespace tamsel
