// Chinese move notation (炮二平五, 马８进７): from two squares of the rules
// board, and from the four-letter move codes of the record library. Texts are
// UTF-8; the display conversion is applied where they are shown.
#pragma once

#include <string>
#include <string_view>

#include "rules/engineboard.h"

namespace tamsel {

// "一".."九" for 1..9, empty otherwise.
std::string RedNumeral(int n);
// Full-width "１".."９" for 1..9, empty otherwise.
std::string BlackNumeral(int n);
// 兵 士 相 马 炮 车 帅 for red, 卒 士 象 马 炮 车 将 for black; empty for no kind.
std::string pieceName(PieceKind kind, Colour colour);

// Text of the move from -> to on `board`, kept in the orientation it is shown
// in, before the move is made. Empty when `from` is empty or off the board.
std::string MoveText(const EngineBoard& board, Square from, Square to);

// Piece of a move-code letter (C M P X S J B, lower case for black); false
// for any other character.
bool pieceOfCodeLetter(char letter, PieceKind& kind, Colour& colour);

// Text of a four-character move code ("P2050", "QC12"...); the board is not
// consulted. Parts the code leaves undefined are empty.
std::string moveCodeText(std::string_view code);

// One line of the move list: the ply number, " 红:" or " 黑:" by the parity of
// the moves already made, then the move text.
std::string moveListLine(int movesAlreadyMade, std::string_view moveText);

}  // namespace tamsel
