// Move notations of the interchange formats, on the canonical board (red at
// the bottom): ICCS coordinates ("H2-E2"), WXF ("C2.5", "H8+7") and Chinese
// move text (炮二平五, 马８进７), written in full with the position words of
// pieces in tandem (前/中/后, 前/二/三/四/五 for four or five soldiers, and the
// file instead of the name when soldiers stand in tandem on two files).
// Reading matches the text against the legal moves of the side to move, so
// a text that names no legal move, or more than one, is refused.
#pragma once

#include <string>
#include <string_view>

#include "rules/engineboard.h"

namespace tamsel {

enum class Notation { Iccs, Wxf, Chinese };

// Text of the move from -> to; the piece must stand on `from`.
std::string writeMove(const EngineBoard& board, Square from, Square to, Notation notation);

// The legal move of `side` that `text` names. Chinese text may be simplified
// or traditional, with Chinese, full-width or ASCII numerals. False, with
// `why` saying so, when the text is not a move or names no single legal move.
bool readMove(const EngineBoard& board, Colour side, std::string_view text, Notation notation,
              Square& from, Square& to, std::string* why = nullptr);

// What readMove says of a text that does not read as a move of the notation
// at all, as against one that names no single legal move.
inline constexpr std::string_view kNotACoordinateMove = "不是坐标着法";
inline constexpr std::string_view kNotAMoveOfTheNotation = "不是这种记法的着法";

// Plays from -> to on the board (no legality test).
void makeMove(EngineBoard& board, Square from, Square to);

}  // namespace tamsel
