// Board symmetries: 1 identity, 2 mirror left-right, 3 mirror top-bottom,
// 4 half turn. Each is its own inverse; pieces move, colours stay.
#pragma once

#include "rules/engineboard.h"

namespace tamsel {

enum BoardTransform : int {
    kIdentity = 1,
    kMirrorLeftRight = 2,
    kMirrorTopBottom = 3,
    kHalfTurn = 4,
};

// Image of a square under the transform; code 1 and unknown codes leave it.
Square transformSquare(Square s, int code);
// The same mapping on origin * 100 + destination.
int transformMove(int move, int code);
void transformBoard(EngineBoard& board, int code);

// Transform code of a board as shown: 4 when the lower palace holds a black
// general, else 1.
int shownTransformOf(const EngineBoard& board);

}  // namespace tamsel
