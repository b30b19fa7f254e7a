// DhtmlXQ, the UBB text forums embed games in: [DhtmlXQ] ... [/DhtmlXQ] with
// [DhtmlXQ_binit] (two digits x, y per piece, x the file from red's left, y
// the row from the top, 99 for a piece off the board, red's sixteen then
// black's in the order R N B A K A B N R C C P P P P P), [DhtmlXQ_movelist]
// (four digits a move), branches [DhtmlXQ_move_P_S_B] (branch B of line P
// replacing that line's move at ply S) and comments [DhtmlXQ_commentN] or
// [DhtmlXQ_commentB_N] after ply N ("||" for a line break).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "records/formats/formatresult.h"

namespace tamsel {

FormatRead readDhtmlXq(std::string_view utf8);
std::string writeDhtmlXq(const GameTree& tree, std::vector<std::string>* warnings = nullptr);

}  // namespace tamsel
