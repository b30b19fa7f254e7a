// The "book" command of tamsel-engine: the opening book's moves for the
// current position with their weights, the same moves the window lists after
// the computer's move.
#pragma once

#include <ostream>

#include "engine/openingbook.h"
#include "rules/gamehistory.h"

namespace tamsel {

// Writes "book <move> <weight A> <weight B>" per legal move (UCI notation)
// and then "book moves <n>"; "info string error: ..." when the book holds
// nothing.
void answerBookCommand(const OpeningBook& book, const EngineBoard& board, Colour sideToMove,
                       const GameHistory& history, std::ostream& out);

}  // namespace tamsel
