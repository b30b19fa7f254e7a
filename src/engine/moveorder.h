// Move ordering of the search: scored move lists, picking the best remaining
// entry, the ordering bonuses for table, recapture, line and killer moves,
// and the history and killer tables that learn from cut-offs.
#pragma once

#include <array>
#include <cstdint>

#include "rules/types.h"

namespace tamsel {

// A move inside the search: destination in the low byte, origin in the high
// byte; 0 is no move.
using SearchMove = std::uint16_t;

constexpr SearchMove makeSearchMove(Square origin, Square destination) {
    return static_cast<SearchMove>(origin << 8 | destination);
}
constexpr Square originOf(SearchMove m) { return m >> 8; }
constexpr Square destinationOf(SearchMove m) { return m & 0xff; }

// Plies the search can reach; ply-indexed tables have this many rows.
inline constexpr int kMaxPly = 80;

struct ScoredMove {
    SearchMove move;
    std::int32_t score;
};

// A node's moves with their ordering scores. Lives on the node's frame;
// generation stops adding when it is full.
struct SearchMoveList {
    static constexpr int kCapacity = 100;
    std::array<ScoredMove, kCapacity> entries;
    int count = 0;

    void add(SearchMove move, std::int32_t score) {
        if (count < kCapacity) entries[count++] = {move, score};
    }
};

// Score given to an entry once it has been picked.
inline constexpr std::int32_t kPicked = -2;

// Takes the entry with the highest score above kPicked (the earliest of equal
// scores), marks it picked and returns its move; 0 when none is left.
inline SearchMove pickNext(SearchMoveList& list) {
    int best = -1;
    std::int32_t bestScore = kPicked;
    for (int i = 0; i < list.count; ++i) {
        if (list.entries[i].score > bestScore) {
            bestScore = list.entries[i].score;
            best = i;
        }
    }
    if (best < 0) return 0;
    list.entries[best].score = kPicked;
    return list.entries[best].move;
}

// Counters [origin][destination] that grow for quiet moves that raised alpha.
struct HistoryTable {
    std::array<std::array<std::int16_t, kSquares>, kSquares> counter;

    void clear() {
        for (auto& row : counter) row.fill(0);
    }
    std::int16_t of(SearchMove m) const { return counter[originOf(m)][destinationOf(m)]; }
    // Adds depth * depth while the counter is below `limit`.
    void add(SearchMove m, int depth, int limit) {
        std::int16_t& c = counter[originOf(m)][destinationOf(m)];
        if (c < limit) c = static_cast<std::int16_t>(c + depth * depth);
    }
};

// Three quiet moves per ply that caused cut-offs, best first, with the scores
// of the first two.
struct KillerSlots {
    struct Ply {
        std::array<SearchMove, 3> move;
        std::array<std::int32_t, 2> score;
    };
    std::array<Ply, kMaxPly> ply;

    void clear();
    // Between iterations the moves stay but their scores are forgotten.
    void resetScores();
    // `move` must be quiet; the caller checks that its destination was empty.
    void offer(int atPly, SearchMove move, std::int32_t score);
};

// Which column of the bonus table a node uses.
enum class NodeKind { Root, Interior };

// What the bonuses look at besides the list itself.
struct BonusContext {
    NodeKind kind;
    SearchMove tableMove;       // 0 for none
    int recaptureSquare;        // destination of the last move on the path, -1 for none
    SearchMove lineMove;        // the previous iteration's move at this ply, 0 for none
    const KillerSlots::Ply* killers;
};

// Adds the ordering bonuses to every entry. `followLine` says whether the
// node still lies on the previous iteration's line: it is cleared here and
// set again when one of the moves is the line's move.
void applyBonuses(SearchMoveList& list, const BonusContext& context, bool& followLine);

}  // namespace tamsel
