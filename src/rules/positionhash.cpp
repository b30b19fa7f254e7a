/*
 * Starts from the side key for the ply's parity and XORs in one key per piece; empty squares and
 * unknown kinds or colours add nothing.
 */
#include "rules/positionhash.h"

namespace tamsel {

PositionHash positionHash(const EngineBoard& board, int ply) {
    PositionHash h = kSideKeys[ply & 1];
    for (Square s = 0; s < kSquares; ++s)
        if (!board.isEmpty(s) && board.kinds[s] < kKinds && board.colours[s] <= kRed)
            h ^= pieceKey(board.kinds[s], board.colours[s], s);
    return h;
}

}  // namespace tamsel
