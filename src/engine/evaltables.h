// Piece values and piece-square tables of the evaluation, one set per game
// phase, shared by both evaluation styles.
#pragma once

#include <array>
#include <cstdint>

#include "rules/types.h"

namespace tamsel {

inline constexpr int kEvalPhases = 3;

// Everything in tenths of the score unit, seen from black: a black piece on
// square s gains value[kind] + square[kind][s]; a red piece on s counts
// value[kind] + square[kind][89 - s] for red, so one table serves both colours.
struct PhaseTables {
    std::array<std::int16_t, kKinds> value;
    std::array<std::array<std::int16_t, kSquares>, kKinds> square;
};

// Indexed by EvalPhase: opening, middlegame, endgame.
extern const std::array<PhaseTables, kEvalPhases> kPhaseTables;

}  // namespace tamsel
