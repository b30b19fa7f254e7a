// The computer's player: one object owning the search position and its
// ordering aids, the principal-variation table, the time control block, the
// transposition table and the opening book. Think and Ponder run on a worker
// thread of the caller's; the controller talks to a running search only
// through the two atomics `stopSearch` and `thinkState`.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/evaluate.h"
#include "engine/moveorder.h"
#include "engine/openingbook.h"
#include "engine/searchposition.h"
#include "engine/thinkstate.h"
#include "engine/tt.h"

namespace tamsel {


// `searchVerdict` values.
enum SearchVerdict : int {
    kVerdictNone = 0,
    kVerdictMates = 1,       // the side to move mates with its first move
    kVerdictNoMove = 2,      // the side to move has no legal move
    kVerdictRepetition = 3,  // the position stands for the third time
};

// A line of moves stored as the principal variation stores it: columns 1 ..
// length - 1 hold the moves.
struct MoveLine {
    std::array<SearchMove, kMaxPly> moves{};
    int length = 0;

    int size() const { return length > 1 ? length - 1 : 0; }
    // i-th move, 0-based; 0 beyond the line.
    SearchMove at(int i) const { return i >= 0 && i < size() ? moves[i + 1] : 0; }
    void clear() {
        moves.fill(0);
        length = 0;
    }
};

// origin * 100 + destination, the form the controller and the book use; 0 for no move.
constexpr int engineMoveOf(SearchMove m) { return m == 0 ? 0 : originOf(m) * 100 + destinationOf(m); }

// One of the best root moves of a search asked for several lines, with its
// exact score at the iteration's depth.
struct RankedLine {
    int score = 0;
    MoveLine line;
};

// One completed iteration, for progress output.
struct IterationReport {
    int depth;
    int score;
    std::uint64_t nodes;           // root and interior nodes
    std::uint64_t quiescenceNodes;
    std::int64_t elapsedMs;
    const MoveLine& line;
    // With rootLines above 1: the best lines, best first (the first is
    // `line`); null otherwise.
    const std::vector<RankedLine>* ranked = nullptr;
};

class Engine {
public:
    using TickSource = std::function<std::int64_t()>;
    using IterationObserver = std::function<void(const IterationReport&)>;

    explicit Engine(std::size_t tableEntries = kDefaultTableEntries);

    // --- Parameters, written by the controller while no search runs.
    int MaxDepth = 30;
    std::int64_t HardTimeMs = 10000;
    std::int64_t SoftTimeMs = 4000;
    std::int8_t LevelCode = 1;
    ::tamsel::EvalStyle EvalStyle = ::tamsel::EvalStyle::Complex;
    // Extra limit for the command line: stop once this many nodes (interior
    // and quiescence) are searched; 0 for none. Checked with the clock.
    std::uint64_t nodeLimit = 0;
    // Whether Think and Ponder consult the book.
    bool useBook = true;
    // Root moves neither the book nor the search may choose (origin * 100 +
    // destination): moves a front end's own rules forbid although the
    // search's legality test allows them. Empty for the program.
    std::vector<int> excludedRootMoves;
    // How many of the best root moves get an exact score and a line of
    // their own (an analysis's MultiPV); 1 for play, where only the best counts.
    int rootLines = 1;
    // The reply Ponder assumes: destination low byte, origin high byte; an
    // origin of 0x80 means none.
    SearchMove predictedReply = 0x8000;

    // --- Written by the controller while a search runs.
    std::atomic<bool> stopSearch{false};
    std::atomic<int> thinkState{kIdle};

    // --- Results, read once the worker has ended. engineMove is written
    // atomically, so a controller may also peek at it (through
    // std::atomic_ref) while the search runs.
    int engineMove = -1;
    int searchVerdict = kVerdictNone;
    bool lastScoreLow = false;
    MoveLine DisplayLine;

    // The position to search, canonical orientation; the controller copies
    // its board here before starting a worker.
    EngineBoard& searchBoard() { return position_.board; }
    const SearchPosition& position() const { return position_; }

    // Think for `side` from the search board after the game's `history`
    // (thinkState 1): the book within the first 40 plies, else the search.
    void think(Colour side, const GameHistory& history);
    // Think on the opponent's time (thinkState 2): `gameSideToMove` is the
    // side whose reply `predictedReply` is assumed.
    void ponder(Colour gameSideToMove, const GameHistory& history);

    OpeningBook& book() { return book_; }
    const OpeningBook& book() const { return book_; }
    TranspositionTable& table() { return *table_; }
    // A new, empty table; only while no search runs.
    void resizeTable(std::size_t entries);

    void setTickSource(TickSource tick) { tick_ = std::move(tick); }
    void setIterationObserver(IterationObserver observer) { observer_ = std::move(observer); }

    // Figures of the last search.
    std::uint64_t nodes() const { return nodes_; }
    std::uint64_t quiescenceNodes() const { return quiescenceNodes_; }
    int lastIterationScore() const { return lastIterationScore_; }
    int completedDepth() const { return completedDepth_; }

private:
    // search.cpp
    void iterativeDeepening();
    int rootSearch(int alpha, int beta, int depth);
    void rankLine(SearchMove move, int score, std::size_t wanted);
    int interiorSearch(int alpha, int beta, int depth, bool nullAllowed, bool inCheck);
    int quiescenceSearch(int alpha, int beta, bool inCheck);
    void checkTime();
    void rebuildLine(int depth, int remaining);
    int evaluateHere() const;
    void copyChildLine(SearchMove move);
    BonusContext bonusContext(NodeKind kind, SearchMove tableMove) const;

    // engine.cpp
    void prepareSearch();
    int bookMove(int maxPlies);
    void publishMove(int move);
    std::int64_t now() const { return tick_(); }
    bool pondering() const { return thinkState.load(std::memory_order_relaxed) == kPondering; }
    bool excludedAtRoot(SearchMove move) const;

    SearchPosition position_;
    HistoryTable history_;
    KillerSlots killers_;
    std::array<std::array<SearchMove, kMaxPly>, kMaxPly> line_;  // the principal-variation table
    std::array<int, kMaxPly + 1> lineLength_;
    bool followLine_ = false;

    // Time control block.
    std::int64_t startTick_ = 0;
    std::int64_t deadlineTick_ = 0;
    std::int64_t currentTick_ = 0;
    std::uint64_t nodes_ = 0;
    std::uint64_t quiescenceNodes_ = 0;
    std::uint64_t quiescenceSinceCheck_ = 0;  // quiescence nodes since the last clock reading
    int iterationDepth_ = 0;
    int lastIterationScore_ = 0;
    bool extensionAllowed_ = true;
    bool scoreDropped_ = false;
    bool stop_ = false;
    int completedDepth_ = 0;
    std::vector<RankedLine> ranked_;  // best first, at most rootLines
    EvalPhase phase_ = EvalPhase::Opening;

    std::unique_ptr<TranspositionTable> table_;
    OpeningBook book_;
    TickSource tick_;
    IterationObserver observer_;
};

}  // namespace tamsel
