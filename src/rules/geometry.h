// Fixed geometry of the board in canonical orientation: palaces, the points
// advisors, elephants and soldiers may use, the square masks that confine each
// kind, and the padded mailbox used to step off the board safely.
#pragma once

#include <array>
#include <cstdint>

#include "rules/types.h"

namespace tamsel {

// Palace squares per colour in search order: middle of the back rank, the rest
// of the back rank left before right, the middle row, the row nearest the river.
inline constexpr std::array<std::array<Square, 9>, 2> kPalace{{
    {4, 3, 5, 12, 13, 14, 21, 22, 23},
    {85, 84, 86, 75, 76, 77, 66, 67, 68},
}};
inline constexpr std::array<std::array<Square, 7>, 2> kElephantSquares{{
    {2, 6, 18, 22, 26, 38, 42},
    {47, 51, 63, 67, 71, 83, 87},
}};
inline constexpr std::array<std::array<Square, 5>, 2> kAdvisorSquares{{
    {3, 5, 13, 21, 23},
    {66, 68, 76, 84, 86},
}};
// Even files of the two rows next to the river on the own side; entries i and
// i + 5 are the two squares of one file.
inline constexpr std::array<std::array<Square, 10>, 2> kSoldierHome{{
    {27, 29, 31, 33, 35, 36, 38, 40, 42, 44},
    {45, 47, 49, 51, 53, 54, 56, 58, 60, 62},
}};

// Square mask bits, seen from black; red uses the mask of 89 - s.
enum : std::uint16_t {
    kMaskAny = 1,
    kMaskPalace = 2,
    kMaskElephant = 4,
    kMaskSoldier = 8,
};

// The bit a destination square must carry for each kind.
inline constexpr std::array<std::uint16_t, kKinds> kKindMask{
    kMaskSoldier, kMaskPalace, kMaskElephant, kMaskAny, kMaskAny, kMaskAny, kMaskPalace};

extern const std::array<std::uint16_t, kSquares> SquareMask;

// Mask of square s as seen by colour c.
inline std::uint16_t squareMaskFor(Colour c, Square s) {
    return SquareMask[c == kBlack ? s : 89 - s];
}

// 13 x 14 padded grid; square (r, f) is cell 28 + 13 r + f, everything else -1.
inline constexpr int kMailboxCells = 182;
extern const std::array<std::int8_t, kMailboxCells> Mailbox;
constexpr int mailboxCell(Square s) { return 28 + 13 * rowOf(s) + fileOf(s); }

}  // namespace tamsel
