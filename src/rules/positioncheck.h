// Whether a position could have come about in a game from the initial
// position: for positions typed or pasted in from outside, which the rules
// and the engine must never be handed when they cannot arise (a general that
// can be taken, a third chariot, a soldier behind its own line).
#pragma once

#include <string>

#include "rules/engineboard.h"

namespace tamsel {

// The most pieces of each kind a colour starts with (and so can ever have).
inline constexpr int kStartingCount[kKinds] = {5, 2, 2, 2, 2, 2, 1};

// True when the canonical board, with `sideToMove` to move, could stand in a
// game: one general per colour in its own palace, no more pieces of a kind
// than a side starts with, advisors, elephants and soldiers only on points
// they can reach (a soldier never back, nor beside another of its colour on
// its own half's file), the generals not facing each other, and the side not
// to move not in check. Otherwise false with `why` saying what is wrong.
bool positionCanArise(const EngineBoard& board, Colour sideToMove, std::string* why = nullptr);

}  // namespace tamsel
