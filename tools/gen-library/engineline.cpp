#include "engineline.h"

#include "rules/movegen.h"
#include "selfplay.h"

namespace tamsel::gen {

bool Position::play(Square from, Square to) {
    if (!playMove(board, *history, from, to)) return false;
    toMove = opponent(toMove);
    return true;
}

int Position::legalCount() {
    MoveList moves;
    generateLegalMoves(board, *history, toMove, moves);
    return moves.count;
}

void playOut(Position& p, int plies, int depth, GameLine& line,
             const std::function<bool(const Position&)>& done) {
    for (int i = 0; i < plies; ++i) {
        if (p.legalCount() == 0) return;
        const int m = engineChoice(p.board, *p.history, p.toMove, depth);
        if (m == 0) return;
        MoveList legal;
        generateLegalMoves(p.board, *p.history, p.toMove, legal);
        if (!legal.contains(m / 100, m % 100)) return;
        GameNode node;
        node.from = m / 100;
        node.to = m % 100;
        line.nodes.push_back(node);
        p.play(node.from, node.to);
        if (done && done(p)) return;
    }
}

}  // namespace tamsel::gen
