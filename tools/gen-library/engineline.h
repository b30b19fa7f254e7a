// Lines played out by the engine on both sides, the continuation every
// endgame, tactic and game annotation is built from.
#pragma once

#include <functional>
#include <memory>

#include "records/gametree.h"
#include "rules/engineboard.h"
#include "rules/gamehistory.h"

namespace tamsel::gen {

// A position and the moves that led to it within the record.
struct Position {
    EngineBoard board;
    std::unique_ptr<GameHistory> history = std::make_unique<GameHistory>();
    Colour toMove = kRed;

    Position() = default;
    Position(const EngineBoard& b, Colour side) : board(b), toMove(side) {}
    Position(const Position& other)
        : board(other.board),
          history(std::make_unique<GameHistory>(*other.history)),
          toMove(other.toMove) {}
    Position& operator=(const Position& other) {
        board = other.board;
        *history = *other.history;
        toMove = other.toMove;
        return *this;
    }

    bool play(Square from, Square to);
    int legalCount();
};

// The engine's moves for both sides from `p`, at most `plies` of them,
// appended to `line`; stops early at mate, or when `done` says so after a
// move. `p` ends at the line's last position.
void playOut(Position& p, int plies, int depth, GameLine& line,
             const std::function<bool(const Position&)>& done = {});

}  // namespace tamsel::gen
