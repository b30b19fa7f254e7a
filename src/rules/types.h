// Shared vocabulary of the position model: squares, piece kinds, colours.
#pragma once

#include <cstdint>

namespace tamsel {

// A square is row * 9 + file, 0..89. Row 0 is black's back rank in the
// canonical orientation, file 0 the left-hand file as drawn.
using Square = int;
using PieceKind = std::uint8_t;
using Colour = std::uint8_t;

inline constexpr int kFiles = 9;
inline constexpr int kRows = 10;
inline constexpr int kSquares = 90;

// The empty marker of both board arrays.
inline constexpr std::uint8_t kEmpty = 0x20;

enum : PieceKind {
    kSoldier = 0,
    kAdvisor = 1,
    kElephant = 2,
    kHorse = 3,
    kCannon = 4,
    kChariot = 5,
    kGeneral = 6,
};
inline constexpr int kKinds = 7;

enum : Colour {
    kBlack = 0,
    kRed = 1,
};

constexpr Colour opponent(Colour c) { return static_cast<Colour>(1 - c); }
constexpr bool isSquare(int s) { return s >= 0 && s < kSquares; }
constexpr int rowOf(Square s) { return s / kFiles; }
constexpr int fileOf(Square s) { return s % kFiles; }
constexpr Square makeSquare(int row, int file) { return row * kFiles + file; }

}  // namespace tamsel
