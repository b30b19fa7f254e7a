// The search's own position: the search board with its side to move, ply,
// path of moves (the game's history followed by the current line), an
// incrementally kept hash, quiet counter and piece counts. The search makes
// and unmakes moves here millions of times per think.
#pragma once

#include <array>
#include <cstdint>

#include "engine/moveorder.h"
#include "rules/engineboard.h"
#include "rules/gamehistory.h"
#include "rules/positionhash.h"

namespace tamsel {

// The game's history plus the deepest line the search can make on top of it
// (a ply limit of 50, and the line rebuilt from the table after an iteration).
inline constexpr int kPathCapacity = kMaxHistory + kMaxPly + 2;

struct SearchPosition {
    EngineBoard board;
    Colour sideToMove = kRed;
    Colour opponent = kBlack;
    int ply = 1;  // 1 at the root
    std::array<HistoryRecord, kPathCapacity> path;
    int pathLength = 0;
    PositionHash hash = 0;
    int quietCount = 0;  // plies since the last capture, along game and line
    PieceCounts counts;
    std::array<Square, 2> general{-1, -1};  // each colour's general, -1 if none

    // Copies the board and the game's history, and sets the root up with
    // `side` to move: ply 1, hash with the history's parity, counts recounted.
    void setUp(const EngineBoard& position, const GameHistory& history, Colour side);
    // Appends a move to the path as if it had been played in the game and
    // makes it, without touching ply; callers then reset the root. False,
    // with nothing changed, unless the origin holds a piece and the path has room.
    bool playOnPath(SearchMove move);
    // Root after the board or path was changed outside the search: ply 1,
    // hash with the path's parity, counts and generals recounted.
    void resetRoot();

    void makeMove(SearchMove move);
    void unmakeMove();
    void makeNullMove();
    void undoNullMove();

    // After makeMove: whether the side that just moved left its general
    // attacked. When it was not in check before, only a general's move or a
    // move from or onto the general's lines, or off a horse-leg point of it,
    // can have changed that; other moves skip the attack test.
    bool moverInCheck(bool wasInCheck = true) const;
    bool sideToMoveInCheck() const;
    // After a legal makeMove: whether the side now to move is in check. Its
    // general was safe before the move, so only moves near its lines, legs
    // and horse points need the attack test.
    bool moveGaveCheck() const;

    const HistoryRecord& lastRecord() const { return path[pathLength - 1]; }

    // Pseudo-legal moves of the side to move in generation order, with their
    // ordering scores; captures only for the quiescence search.
    void generateAll(SearchMoveList& list, const HistoryTable& history) const;
    void generateCaptures(SearchMoveList& list) const;

    // Whether the move is one of the side to move's pseudo-legal moves that
    // does not leave its general attacked. Board unchanged afterwards.
    bool isLegal(SearchMove move);

private:
    std::array<std::int16_t, kMaxPly + 2> savedQuiet_{};
};

// Leaf count of the search generator's legal-move tree (moves filtered by
// the search's legality test, without the perpetual-check ban).
std::uint64_t searchPerft(SearchPosition& position, int depth);

}  // namespace tamsel
