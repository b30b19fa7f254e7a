#include "engine/engine.h"

#include <chrono>

namespace tamsel {

namespace {

std::int64_t steadyMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// The book is asked only this early in a game.
constexpr int kThinkBookPlies = 40;
constexpr int kPonderBookPlies = 20;

}  // namespace

Engine::Engine(std::size_t tableEntries)
    : table_(std::make_unique<TranspositionTable>(tableEntries)), tick_(steadyMilliseconds) {
    position_.board.clear();
    history_.clear();
    killers_.clear();
    for (auto& row : line_) row.fill(0);
    lineLength_.fill(0);
}

void Engine::resizeTable(std::size_t entries) {
    table_.reset();  // release the old pages before asking for new ones
    table_ = std::make_unique<TranspositionTable>(entries);
}

void Engine::publishMove(int move) {
    std::atomic_ref<int>(engineMove).store(move, std::memory_order_relaxed);
}

void Engine::prepareSearch() {
    for (auto& row : line_) row.fill(0);
    lineLength_.fill(0);
    publishMove(-1);
    searchVerdict = kVerdictNone;
    // A search stopped before its first iteration falls back on this line,
    // which must not be one of an earlier position.
    DisplayLine.clear();
    table_->markEmpty();
}

int Engine::bookMove(int maxPlies) {
    if (!useBook || position_.pathLength > maxPlies) return -1;
    const int move = book_.choose(position_.board, position_.pathLength);
    if (move <= 0) return move;
    // A book made with another key table, or a damaged one, must not make the
    // computer play an impossible move: such a move counts as no book move.
    const Square from = move / 100, to = move % 100;
    if (!isSquare(from) || !isSquare(to)) return -1;
    const SearchMove m = makeSearchMove(from, to);
    return position_.isLegal(m) && !excludedAtRoot(m) ? move : -1;
}

bool Engine::excludedAtRoot(SearchMove move) const {
    const int value = engineMoveOf(move);
    for (int excluded : excludedRootMoves)
        if (excluded == value) return true;
    return false;
}

void Engine::think(Colour side, const GameHistory& history) {
    prepareSearch();
    position_.setUp(position_.board, history, side);
    publishMove(bookMove(kThinkBookPlies));
    DisplayLine.clear();
    if (engineMove > 0) return;
    iterativeDeepening();
}

void Engine::ponder(Colour gameSideToMove, const GameHistory& history) {
    prepareSearch();
    position_.setUp(position_.board, history, opponent(gameSideToMove));
    const Square from = originOf(predictedReply);
    if (!isSquare(from) || position_.board.colours[from] != gameSideToMove ||
        !position_.playOnPath(predictedReply))
        return;
    position_.resetRoot();
    publishMove(bookMove(kPonderBookPlies));
    if (engineMove > 0) return;
    iterativeDeepening();
}

}  // namespace tamsel
