#include "bookcommand.h"

#include "rules/fen.h"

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
    const auto listed = book.listWithWeights(board, plies);
    for (const auto& l : listed)
        out << "book " << coordinateMove(l.move / 100, l.move % 100) << ' ' << l.weightA << ' '
            << l.weightB << '\n';
    out << "book moves " << listed.size() << '\n';
}

}  // namespace tamsel
