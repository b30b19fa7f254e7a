// Static evaluation of a quiet position for the side to move, in two styles
// and three game phases.
#pragma once

#include "rules/engineboard.h"
#include "rules/types.h"

namespace tamsel {

// The user's choice in the settings dialog; the values are the dialog's indices.
enum class EvalStyle { Complex = 0, Simple = 1 };
// Values index kPhaseTables.
enum class EvalPhase { Opening = 0, Middlegame = 1, Endgame = 2 };

// Phase from figures fixed for the whole search: opening while more than nine
// chariots, horses and cannons stand and fewer than 30 plies have been played,
// then middlegame while more than four of them stand, then endgame.
EvalPhase selectEvalPhase(const PieceCounts& counts, int gamePlies);

// The accumulated sum in tenths of the score unit from black's point of view,
// material and placement plus the style's and phase's terms. `counts` must be
// the counts of `board`. This is what evaluate() scales; exposed so callers
// and tests can see the exact tenths.
int evaluateBlackTenths(const EngineBoard& board, const PieceCounts& counts, EvalPhase phase,
                        EvalStyle style);

// Score for the side to move: the black-view tenths negated when red moves and
// divided by 10, truncating towards zero. When the general of the side not to
// move is attacked the side to move can take it, and the score is 20000 - ply.
int evaluate(const EngineBoard& board, Colour sideToMove, int ply, const PieceCounts& counts,
             EvalPhase phase, EvalStyle style);

}  // namespace tamsel
