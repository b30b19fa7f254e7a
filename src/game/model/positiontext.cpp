/*
 * Parses a position text and replays it move by move, so a game comes back only when every move in
 * it is legal. The board string is read first and, for a peer's text, turned half round; the shown
 * orientation is taken from that board and kept as the start position. Each two-character move is
 * then converted to shown squares, checked for a piece, for alternating colours and for legality,
 * recorded as move text, and played. The history is kept in the frame of the shown orientation
 * `t`, while the board itself stays as shown.
 */
#include "game/model/positiontext.h"

#include "records/movetext.h"
#include "rules/boardtransform.h"
#include "rules/movegen.h"

namespace tamsel {

std::optional<PositionTextGame> readPositionText(std::string_view text, bool halfTurn,
                                                 std::uint32_t extra) {
    constexpr std::size_t kBoard = 90;
    if (text.size() < kBoard + 4) return std::nullopt;
    PositionTextGame game;
    if (!parseBoardString(text.substr(0, kBoard), game.board)) return std::nullopt;
    if (halfTurn) transformBoard(game.board, kHalfTurn);
    game.transform = shownTransformOf(game.board);
    game.start = game.board;
    // The format mark is looked up once, anywhere in the text, and decides how every square of the
    // text is read.
    const bool canonicalSquares = text.find("END.14") != std::string_view::npos;
    const int t = game.transform;

    int previousMover = -1;
    std::size_t at = kBoard;
    for (int moves = 0;; ++moves) {
        if (at + 4 > text.size()) return std::nullopt;
        if (text.substr(at, 4) == "END.") break;
        if (moves == kMaxPositionTextMoves) return std::nullopt;
        // Each character carries its square plus 30: a byte of 100 gives square 70.
        const int a = static_cast<unsigned char>(text[at]) - 30;
        const int b = static_cast<unsigned char>(text[at + 1]) - 30;
        if (!isSquare(a) || !isSquare(b)) return std::nullopt;
        at += 2;
        Square from, to;
        if (canonicalSquares) {
            from = transformSquare(a, t);
            to = transformSquare(b, t);
        } else {
            // An older text numbers squares on its own board string, so only the half turn applied
            // above has to be undone: square 0 becomes 89, square 89 becomes 0.
            from = halfTurn ? 89 - a : a;
            to = halfTurn ? 89 - b : b;
        }
        if (game.board.isEmpty(from)) return std::nullopt;
        const Colour mover = game.board.colours[from];
        // The first move may come from either colour; after that, the same colour twice running
        // rejects the whole text.
        if (mover == previousMover) return std::nullopt;
        if (!isLegalMove(game.board, game.history, from, to, mover, t)) return std::nullopt;
        game.moveTexts.push_back(MoveText(game.board, from, to));
        // The history is played in the frame reached by `t`, so the board is turned into it and
        // turned back by the same transform afterwards, leaving `game.board` as shown for the next
        // move's checks.
        transformBoard(game.board, t);
        const bool played = playMove(game.board, game.history, transformSquare(from, t),
                                     transformSquare(to, t), extra);
        transformBoard(game.board, t);
        if (!played) return std::nullopt;
        previousMover = mover;
    }
    return game;
}

}  // namespace tamsel
