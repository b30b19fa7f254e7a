// The four-letter move codes of the record library, found on a position:
// which piece a code moves and where, and whether a move on the board is one
// of the alternatives a record offers next.
#pragma once

#include <string>
#include <string_view>

#include "rules/engineboard.h"
#include "rules/gamehistory.h"

namespace tamsel {

// A decoded code: origin and destination on the canonical board, and the
// code's text (which does not depend on the board). from and to are -1 when
// the code finds no piece or describes no move of its kind.
struct DecodedMove {
    Square from = -1;
    Square to = -1;
    std::string text;

    bool found() const { return from >= 0 && to >= 0; }
};

// Decodes a code on `board`, canonical orientation (red at the bottom). A
// plain code takes the upper of two pieces on its file first and falls back
// on the lower one when the legal-move query refuses the upper one's move;
// the front and rear forms scan the files for the piece they name. A target
// off the board or on a piece of the mover's own colour counts as no move.
// The board is only read (the legality test restores it).
DecodedMove DecodeMoveCode(EngineBoard& board, const GameHistory& history, std::string_view code);

// The first of `count` alternatives (record positions, 1-based, of their
// codes) whose code moves from -> to on `board`. Returns the record position
// after that code, or 0 when none matches.
int MatchRecordMove(EngineBoard& board, const GameHistory& history, Square from, Square to,
                    std::string_view recordText, int count, const int* starts);

}  // namespace tamsel
