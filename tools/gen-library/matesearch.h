// Forced mates by checks: the side to move gives check with every move and
// mates however the other side defends. The proof enumerates every defence;
// a puzzle is kept only when the attacker's move is the only one that mates
// as fast at every step, and its record holds every defence, the longest as
// the main line.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "records/gametree.h"
#include "rules/engineboard.h"
#include "rules/gamehistory.h"

namespace tamsel::gen {

inline constexpr int kNoMate = 99;

class MateSearch {
public:
    explicit MateSearch(std::uint64_t nodeBudget) : budget_(nodeBudget) {}

    // Fewest moves (1..limit) in which the side to move mates by checks, or
    // kNoMate; also kNoMate when the node budget ran out.
    int distance(EngineBoard& board, GameHistory& history, Colour attacker, int limit);

    // The puzzle's tree when the mate in `moves` is sound as a puzzle: a
    // unique attacker move at every step (among checks; among all moves
    // where two moves or fewer remain), at most 19 other defences at a
    // branch. False otherwise.
    bool buildPuzzle(EngineBoard& board, GameHistory& history, Colour attacker, int moves,
                     GameLine& line);

    bool exhausted() const { return nodes_ > budget_; }
    std::uint64_t nodes() const { return nodes_; }

private:
    int attackerDistance(EngineBoard& board, GameHistory& history, Colour attacker, int limit);
    int defenderDistance(EngineBoard& board, GameHistory& history, Colour attacker, int limit);
    bool quietMoveMatesWithin(EngineBoard& board, GameHistory& history, Colour attacker, int n,
                              Square skipFrom, Square skipTo);
    bool anyMateWithin(EngineBoard& board, GameHistory& history, Colour attacker, int n);
    bool buildAttacker(EngineBoard& board, GameHistory& history, Colour attacker, int moves,
                       GameLine& line);

    struct Entry {
        int exact = kNoMate;  // known distance, or kNoMate
        int noneWithin = 0;   // no mate within this many moves
    };
    std::unordered_map<std::uint64_t, Entry> table_;
    std::uint64_t budget_;
    std::uint64_t nodes_ = 0;
};

std::uint64_t positionKey(const EngineBoard& board, Colour toMove);

}  // namespace tamsel::gen
