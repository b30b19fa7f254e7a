// The engine as the computer's turn uses it: inputs written before a worker
// starts, the two entry points the worker runs, the two cross-thread values,
// and the results read once the worker has ended. The program plugs in the
// real engine; the controller tests can plug in one whose searches they
// release by hand, to reach every order of events deterministically.
#pragma once

#include <vector>

#include "rules/engineboard.h"
#include "rules/gamehistory.h"

namespace tamsel {

struct SearchLimits {
    int levelCode = 1;
    int softMs = 4000;
    int hardMs = 10000;
    int maxDepth = 30;
    int evalStyle = 0;
    bool timeControl = false;
};

class SearchEngine {
public:
    virtual ~SearchEngine() = default;

    // Cross-thread values: the only ones written while a worker runs.
    virtual int thinkState() const = 0;
    virtual void setThinkState(int state) = 0;
    virtual void requestStop() = 0;
    virtual void clearStop() = 0;

    // Inputs, written only while no worker runs.
    virtual void setSearchBoard(const EngineBoard& canonical) = 0;
    virtual void setGameHistory(const GameHistory& history) = 0;
    virtual void setLimits(const SearchLimits& limits) = 0;
    // The reply assumed by a ponder (canonical squares) and the colour the
    // game waits for, the one whose reply is assumed.
    virtual void setPonderInput(Square replyOrigin, Square replyDestination,
                                Colour gameSideToMove) = 0;

    // Entry points, run on the worker thread.
    virtual void think(Colour side) = 0;
    virtual void ponder() = 0;

    // Results, read on the user-interface thread after the worker ended.
    // engineMove is origin * 100 + destination (canonical); <= 0 is no move;
    // -1 until the search has a move. It is also read while a search runs
    // (the forced move asks whether there is one yet), so it must be safe to
    // read from another thread.
    virtual int engineMove() const = 0;
    virtual int searchVerdict() const = 0;
    virtual bool lastScoreLow() const = 0;
    virtual void setLastScoreLow(bool low) = 0;
    // The principal variation of the last completed iteration, as
    // origin * 100 + destination (canonical); empty after a book move.
    virtual std::vector<int> displayLine() const = 0;

    // Book moves stored for a canonical position (ply parity as the book
    // keys it), the position's own entries first, then those of its mirror
    // image with their moves mirrored back. origin * 100 + destination.
    virtual std::vector<int> bookMoves(const EngineBoard& canonical, int ply) const = 0;
};

}  // namespace tamsel
