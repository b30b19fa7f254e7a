#include "selfplay.h"

#include <memory>

#include "engine/engine.h"
#include "rules/fen.h"
#include "rules/movegen.h"

namespace tamsel::gen {

namespace {

constexpr std::size_t kTableEntries = 1 << 16;

Engine& sharedEngine() {
    static const std::unique_ptr<Engine> engine = std::make_unique<Engine>(kTableEntries);
    return *engine;
}

}  // namespace

int engineChoice(const EngineBoard& board, const GameHistory& history, Colour side, int depth,
                 int* score, std::uint64_t nodeLimit) {
    Engine& e = sharedEngine();
    e.resizeTable(kTableEntries);  // every search starts alike: reproducible
    e.useBook = false;
    e.MaxDepth = depth;
    e.LevelCode = -1;
    e.SoftTimeMs = e.HardTimeMs = 1'000'000'000;
    e.nodeLimit = nodeLimit;
    e.stopSearch = false;
    e.thinkState = kThinking;
    e.searchBoard() = board;
    e.think(side, history);
    if (score) *score = e.lastIterationScore();
    return e.engineMove > 0 ? e.engineMove : 0;
}

void replay(const PlayedGame& game, int plies, EngineBoard& board, GameHistory& history) {
    board = game.start;
    history = GameHistory{};
    for (int i = 0; i < plies && i < static_cast<int>(game.moves.size()); ++i) {
        playMove(board, history, game.moves[i].first, game.moves[i].second);
    }
}

PlayedGame playGame(const OpeningTree& book, std::mt19937& random, const SelfPlayLimits& limits) {
    PlayedGame game;
    game.start.setInitial();
    EngineBoard board = game.start;
    auto history = std::make_unique<GameHistory>();
    Colour side = kRed;
    // Unequal strengths make decisive games; which side is stronger varies.
    // One game in three is even, so that it lasts into the endgame.
    const bool even = random() % 3 == 0;
    const int strong = even ? 3 : 3 + static_cast<int>(random() % 2);
    const int weak = even ? 3 : 2;
    const bool redStrong = random() % 2 == 0;
    game.redDepth = redStrong ? strong : weak;
    game.blackDepth = redStrong ? weak : strong;
    const int bookPlies =
        limits.minBookPlies +
        static_cast<int>(random() % (limits.maxBookPlies - limits.minBookPlies + 1));
    for (int ply = 0; ply < limits.maxPlies; ++ply) {
        MoveList legal;
        generateLegalMoves(board, *history, side, legal);
        if (legal.count == 0) {
            game.winner = opponent(side);
            return game;
        }
        Square from = -1, to = -1;
        if (ply < bookPlies) {
            const auto moves = book.movesOf(toFen(board, side));
            int total = 0;
            for (const auto& m : moves) total += m.weightA + m.weightB;
            if (total > 0) {
                int pick = static_cast<int>(random() % total);
                for (const auto& m : moves) {
                    pick -= m.weightA + m.weightB;
                    if (pick < 0) {
                        parseCoordinateMove(m.move, from, to);
                        break;
                    }
                }
            }
        }
        if (from < 0 || !legal.contains(from, to)) {
            const int m =
                engineChoice(board, *history, side, side == kRed ? game.redDepth : game.blackDepth);
            if (m == 0 || !legal.contains(m / 100, m % 100)) return game;
            from = m / 100;
            to = m % 100;
        }
        if (!playMove(board, *history, from, to)) return game;
        game.moves.emplace_back(from, to);
        side = opponent(side);
    }
    return game;
}

}  // namespace tamsel::gen
