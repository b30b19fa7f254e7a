// Scoring of repeated positions inside the search: who keeps checking, and
// for other repetitions, who is chasing whom.
#pragma once

#include "engine/searchposition.h"

namespace tamsel {

enum RepetitionResult : int {
    kNoRepetition = 0,
    kRepetition = 1,         // scored by the chase test
    kDistantCheck = 2,       // the opponent checks from far back
    kOpponentPerpetual = 3,  // the opponent checks perpetually: a win
    kOwnPerpetual = 4,       // the side to move checks perpetually: a loss
};

// Looks for the current position earlier in the run of quiet plies, every
// second ply back from four plies, stopping at a null move.
RepetitionResult repetitionResult(const SearchPosition& position);

// +10000 when the opponent's last move attacked the piece the side to move
// had just moved, -10000 when the side to move's cannon drove a chariot off,
// else 0.
int chaseScore(const SearchPosition& position);

}  // namespace tamsel
