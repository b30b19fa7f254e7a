#include "uci/server/bookcommand.h"

#include "rules/fen.h"
#include "rules/movegen.h"

namespace tamsel {

void answerBookCommand(const OpeningBook& book, const EngineBoard& board, Colour sideToMove,
                       const GameHistory& history, std::ostream& out) {
    if (book.count() == 0) {
        out << "info string error: no opening book (openbook.dat is missing or empty)\n";
        return;
    }
    // The book keys red's turns to even plies, as in a game from the start; a
    // FEN that hands the move to black counts as one ply already played.
    const bool blackFirst = (history.count % 2 == 1) != (sideToMove == kBlack);
    const int plies = history.count + (blackFirst ? 1 : 0);
    // A damaged book, or one made with other hash keys, can hold moves that
    // are no moves here; only those the engine could play are listed.
    EngineBoard scratch = board;
    MoveList legal;
    generateLegalMoves(scratch, history, sideToMove, legal);
    int shown = 0;
    for (const auto& l : book.listWithWeights(board, plies)) {
        if (!legal.contains(l.move / 100, l.move % 100)) continue;
        out << "book " << coordinateMove(l.move / 100, l.move % 100) << ' ' << l.weightA << ' '
            << l.weightB << '\n';
        ++shown;
    }
    out << "book moves " << shown << '\n';
}

}  // namespace tamsel
