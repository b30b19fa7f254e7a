// 64-bit position hash: XOR of piece-square keys and a side key chosen by the
// parity of a ply number. The opening book is keyed by the same table, so the
// keys are fixed constants of the program (generated once by tools/gen-hash-keys).
#pragma once

#include <array>
#include <cstdint>

#include "rules/engineboard.h"

namespace tamsel {

using PositionHash = std::uint64_t;

// Entry kind * 180 + colour * 90 + square.
extern const std::array<std::uint64_t, 1260> kPieceSquareKeys;
extern const std::array<std::uint64_t, 2> kSideKeys;

inline std::uint64_t pieceKey(PieceKind kind, Colour colour, Square s) {
    return kPieceSquareKeys[kind * 180 + colour * 90 + s];
}

PositionHash positionHash(const EngineBoard& board, int ply);

}  // namespace tamsel
