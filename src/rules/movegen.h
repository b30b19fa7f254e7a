// Legal moves on the rules board (canonical orientation): generation in the
// fixed order, the attacked test with the flying-general rule, the
// perpetual-check ban, and the legal-move queries used for user input,
// records and the computer's move.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "rules/engineboard.h"
#include "rules/gamehistory.h"

namespace tamsel {

struct MoveListEntry {
    std::uint8_t destination;
    std::uint8_t origin;
};

// Legal moves of one colour in generation order: origin ascending, then the
// kind's direction order, nearest destination first.
struct MoveList {
    static constexpr int kCapacity = 100;
    std::array<MoveListEntry, kCapacity> moves;
    std::int8_t count = 0;

    bool contains(Square origin, Square destination) const;
};

// True when a piece of colour 1 - c could capture on q (q holds c's general).
bool isAttacked(const EngineBoard& board, Square q, Colour c);
// Finds c's general in c's palace and tests it; a colour without one is not in check.
bool colourInCheck(const EngineBoard& board, Colour c);

// Whether the perpetual-check ban takes part in legality. The program's own
// games always apply it; a position handed in by another program, whose
// rules on repetition differ, is replayed without it.
enum class CheckBan { Apply, Ignore };

// Fills `list` with every legal move of `colour`. The board is changed while
// moves are tried and is exactly restored.
void generateLegalMoves(EngineBoard& board, const GameHistory& history, Colour colour,
                        MoveList& list, CheckBan ban = CheckBan::Apply);

// Legal-move query for a board kept in the orientation `transformCode`.
bool isLegalMove(EngineBoard& board, const GameHistory& history, Square origin,
                 Square destination, Colour colour, int transformCode);
// Legal-move query that takes the orientation from the lower-palace general.
bool isLegalMoveAutoOrientation(EngineBoard& board, const GameHistory& history, Square origin,
                                Square destination, Colour colour);

// Records and makes a move on the canonical board: appends its history record
// (hash before the move with parity N, quiet run), moves the piece and sets the
// gave-check flag. False, with nothing changed, when the history is full or the
// squares are not a move of a piece.
bool playMove(EngineBoard& board, GameHistory& history, Square origin, Square destination,
              std::uint32_t extra = 0);
// Takes the last recorded move back; false when there is none.
bool takeBackMove(EngineBoard& board, GameHistory& history);

// Leaf count of the legal-move tree, moves recorded in the history as played.
// When `stop` is given and becomes true the count ends early and is partial;
// board and history are restored either way.
std::uint64_t perft(EngineBoard& board, GameHistory& history, Colour colour, int depth,
                    const std::atomic<bool>* stop = nullptr);

}  // namespace tamsel
