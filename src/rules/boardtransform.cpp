#include "rules/boardtransform.h"

namespace tamsel {

Square transformSquare(Square s, int code) {
    switch (code) {
        case kMirrorLeftRight:
            return s - 2 * (s % 9) + 8;
        case kMirrorTopBottom:
            return s + 81 - 18 * (s / 9);
        case kHalfTurn:
            return 89 - s;
        default:
            return s;
    }
}

int transformMove(int move, int code) {
    return transformSquare(move / 100, code) * 100 + transformSquare(move % 100, code);
}

void transformBoard(EngineBoard& board, int code) {
    if (code < kMirrorLeftRight || code > kHalfTurn) return;
    EngineBoard out;
    for (Square s = 0; s < kSquares; ++s) {
        const Square t = transformSquare(s, code);
        out.kinds[t] = board.kinds[s];
        out.colours[t] = board.colours[s];
    }
    board = out;
}

int shownTransformOf(const EngineBoard& board) {
    return lowerPalaceGeneralColour(board) == kBlack ? kHalfTurn : kIdentity;
}

}  // namespace tamsel
