// Destination tables of the search's move generator, built at compile time
// from the direction rules of the rules layer. Walking them replaces stepping
// through the mailbox: a piece's moves are a chain of destinations per
// direction, and the chain jumps to the next direction when a ray ends.
#pragma once

#include <array>
#include <cstdint>

#include "rules/types.h"

namespace tamsel {

// The seven kinds are classes 0..6; red soldiers move the other way and form
// a class of their own.
inline constexpr int kRedSoldierClass = 7;
inline constexpr int kMoveClasses = 8;

constexpr int moveClassOf(PieceKind kind, Colour colour) {
    return kind == kSoldier && colour == kRed ? kRedSoldierClass : kind;
}

// Per class and origin, the destinations direction by direction in generation
// order: chariot and cannon rays left, right, up, down (nearest first), soldier
// steps left, right, forward, and the kind's fixed order for the others.
// -1 ends a chain. Advisors, elephants and generals are tabled for the points
// of either side; the generator checks the mover's own side.
struct ClassTables {
    std::array<std::int8_t, kSquares> first;
    std::array<std::array<std::int8_t, kSquares>, kSquares> nextSame;
    std::array<std::array<std::int8_t, kSquares>, kSquares> nextDirection;
};

// Block squares indexed [origin][destination]: the horse's leg and the
// elephant's eye of that jump, -1 where the pair is no such jump.
using BlockTable = std::array<std::array<std::int8_t, kSquares>, kSquares>;

// How a square relates to a general's square, for deciding whether a move can
// have changed the attacks on that general: [general][square].
enum : std::uint8_t {
    kOnGeneralLine = 1,   // same row or file: rays of chariots, cannons, generals
    kGeneralHorseLeg = 2, // diagonal neighbour: the leg of a horse attacking the general
    kGeneralHorseJump = 4 // a horse here would attack the general (legs aside)
};

extern const std::array<ClassTables, kMoveClasses> kDestinationTables;
extern const BlockTable kHorseLeg;
extern const BlockTable kElephantEye;
extern const std::array<std::array<std::uint8_t, kSquares>, kSquares> kGeneralRelation;

}  // namespace tamsel
