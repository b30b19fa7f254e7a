#include "engine/repetition.h"

#include "engine/movetables.h"

namespace tamsel {

namespace {

// Pieces strictly between two squares of one row or file; -1 when the squares
// share neither.
int piecesBetween(const EngineBoard& board, Square a, Square b) {
    int step;
    if (rowOf(a) == rowOf(b))
        step = 1;
    else if (fileOf(a) == fileOf(b))
        step = kFiles;
    else
        return -1;
    if (a > b) std::swap(a, b);
    int count = 0;
    for (Square s = a + step; s < b; s += step) count += !board.isEmpty(s);
    return count;
}

}  // namespace

RepetitionResult repetitionResult(const SearchPosition& p) {
    const int length = p.pathLength;
    const int quiet = p.quietCount;
    if (quiet < 6) return kNoRepetition;
    for (int j = length - 4; j > 0 && j >= length - quiet; j -= 2) {
        const HistoryRecord& r = p.path[j];
        if (r.origin == 0 && r.destination == 0) return kNoRepetition;
        if (r.hash != p.hash) continue;
        const bool ownLastChecked = p.path[length - 2].gaveCheck;
        const bool theirLastChecked = p.path[length - 1].gaveCheck;
        if (ownLastChecked && !theirLastChecked) return kOwnPerpetual;
        if (p.path[j - 1].gaveCheck) {
            if (r.gaveCheck) return kRepetition;
            if (theirLastChecked) return length - j < 9 ? kOpponentPerpetual : kDistantCheck;
        }
        return kRepetition;
    }
    return kNoRepetition;
}

int chaseScore(const SearchPosition& p) {
    const EngineBoard& board = p.board;
    const Square b = p.path[p.pathLength - 1].destination;  // the opponent's piece
    const Square a = p.path[p.pathLength - 2].destination;  // the side to move's piece
    const PieceKind theirs = board.kinds[b];
    const PieceKind ours = board.kinds[a];
    if (theirs == kChariot) {
        if (ours == kChariot) return 0;
        const int between = piecesBetween(board, a, b);
        if (between >= 0) return between == 0 ? 10000 : 0;
        if (ours == kCannon) {
            const Square fled = p.path[p.pathLength - 1].origin;
            if (piecesBetween(board, fled, a) == 1) return -10000;
        }
        return 0;
    }
    if (theirs == kCannon) {
        if (ours == kCannon) return 0;
        return piecesBetween(board, a, b) == 1 ? 10000 : 0;
    }
    if (theirs == kHorse) {
        // Only a horse chasing a horse counts, and only when ours cannot
        // take it back.
        const int leg = kHorseLeg[b][a];
        if (leg < 0 || !board.isEmpty(leg) || ours != kHorse) return 0;
        return board.isEmpty(kHorseLeg[a][b]) ? 0 : 10000;
    }
    return 0;
}

}  // namespace tamsel
