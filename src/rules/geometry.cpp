/*
 * Fills the square-mask and mailbox tables from the board geometry.
 */
#include "rules/geometry.h"

namespace tamsel {

namespace {

constexpr std::array<std::uint16_t, kSquares> buildSquareMask() {
    std::array<std::uint16_t, kSquares> mask{};
    for (Square s = 0; s < kSquares; ++s) {
        const int r = rowOf(s), f = fileOf(s);
        std::uint16_t m = kMaskAny;
        if (r <= 2 && f >= 3 && f <= 5) m |= kMaskPalace;
        // With the soldier bit only on even files of row 4 and on every square from row 5, an
        // uncrossed black soldier can only step forward from row 3, never sideways.
        if (r >= 5 || (r == 4 && f % 2 == 0)) m |= kMaskSoldier;
        mask[s] = m;
    }
    for (Square s : kElephantSquares[kBlack]) mask[s] |= kMaskElephant;
    return mask;
}

constexpr std::array<std::int8_t, kMailboxCells> buildMailbox() {
    std::array<std::int8_t, kMailboxCells> box{};
    for (auto& cell : box) cell = -1;
    // Two padding rows and columns on every side keep offsets up to ±28 inside the array: the last
    // square's cell, 153, plus 28 is 181.
    for (Square s = 0; s < kSquares; ++s) box[mailboxCell(s)] = static_cast<std::int8_t>(s);
    return box;
}

}  // namespace

const std::array<std::uint16_t, kSquares> SquareMask = buildSquareMask();
const std::array<std::int8_t, kMailboxCells> Mailbox = buildMailbox();

}  // namespace tamsel
