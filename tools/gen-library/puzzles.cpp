#include "puzzles.h"

#include <memory>

#include "matesearch.h"
#include "records/libraryverify.h"
#include "records/recordwriter.h"
#include "rules/movegen.h"

namespace tamsel::gen {

namespace {

int pieceCount(const EngineBoard& board) {
    int n = 0;
    for (Square s = 0; s < kSquares; ++s) n += board.isEmpty(s) ? 0 : 1;
    return n;
}

}  // namespace

namespace {

// The puzzle of a position when it has a sound one; false otherwise.
bool puzzleAt(const EngineBoard& position, Colour side, const PuzzleLimits& limits,
              Puzzle& puzzle) {
    EngineBoard board = position;
    auto fresh = std::make_unique<GameHistory>();
    MateSearch search(limits.nodeBudget);
    const int d = search.distance(board, *fresh, side, limits.maxMoves);
    if (d == kNoMate) return false;
    MateSearch builder(limits.nodeBudget * 8);
    GameLine line;
    if (!builder.buildPuzzle(board, *fresh, side, d, line)) return false;
    puzzle.tree.start = board;
    puzzle.tree.toMove = side;
    puzzle.tree.main = std::move(line);
    const RecordWriteResult written = writeRecordText(puzzle.tree);
    if (!written.ok()) return false;
    if (!recordEndFault(puzzle.tree, CollectionKind::Mates).empty()) return false;
    puzzle.text = written.text;
    puzzle.moves = d;
    puzzle.pieces = pieceCount(board);
    puzzle.lines = static_cast<int>(treeLines(puzzle.tree).size());
    puzzle.key = positionKey(board, side);
    EngineBoard b = board;
    for (std::size_t i = 0; i < puzzle.tree.main.nodes.size(); ++i) {
        const GameNode& n = puzzle.tree.main.nodes[i];
        if (i % 2 == 0) puzzle.kinds |= 1u << b.kinds[n.from];
        b.put(n.to, b.kinds[n.from], b.colours[n.from]);
        b.remove(n.from);
    }
    return true;
}

}  // namespace

void puzzlesOfGame(const PlayedGame& game, const PuzzleLimits& limits, std::vector<Puzzle>& out) {
    auto history = std::make_unique<GameHistory>();
    EngineBoard board;
    const int plies = static_cast<int>(game.moves.size());
    for (int p = std::max(10, plies - limits.lastPlies); p < plies; ++p) {
        replay(game, p, board, *history);
        const Colour side = p % 2 == 0 ? kRed : kBlack;
        // The game's own position, and the positions after each reply the
        // game did not play: the longest sound puzzle among them.
        Puzzle best;
        bool found = puzzleAt(board, side, limits, best);
        if (limits.asides) {
            const Square playedFrom = p > 0 ? game.moves[p - 1].first : -1;
            const Square playedTo = p > 0 ? game.moves[p - 1].second : -1;
            if (p > 0) {
                EngineBoard before;
                auto h = std::make_unique<GameHistory>();
                replay(game, p - 1, before, *h);
                MoveList aside;
                generateLegalMoves(before, *h, opponent(side), aside);
                for (int i = 0; i < aside.count; ++i) {
                    const Square from = aside.moves[i].origin, to = aside.moves[i].destination;
                    if (from == playedFrom && to == playedTo) continue;
                    EngineBoard b = before;
                    b.put(to, b.kinds[from], b.colours[from]);
                    b.remove(from);
                    Puzzle candidate;
                    if (puzzleAt(b, side, limits, candidate) &&
                        (!found || candidate.moves > best.moves)) {
                        best = std::move(candidate);
                        found = true;
                    }
                }
            }
        }
        if (found) out.push_back(std::move(best));
    }
}

}  // namespace tamsel::gen
