// Mate puzzles taken from engine games: every position of a game is tried
// for a forced mate by checks, and kept when it makes a sound puzzle.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "records/gametree.h"
#include "selfplay.h"

namespace tamsel::gen {

struct Puzzle {
    GameTree tree;
    std::string text;  // the record text
    int moves = 0;     // the attacker's moves in the longest defence
    int pieces = 0;    // pieces on the board, generals included
    int lines = 0;
    unsigned kinds = 0;  // bit per attacker piece kind moved in the main line
    std::uint64_t key = 0;
};

struct PuzzleLimits {
    int maxMoves = 7;
    std::uint64_t nodeBudget = 60'000;
    int lastPlies = 60;  // the part of a game searched, counted from its end
    bool asides = true;  // also the positions one reply aside from the game
};

// The puzzles of one game, at most one per ply: the longest sound one among
// the game's position and those one reply aside from it. Appended to `out`.
void puzzlesOfGame(const PlayedGame& game, const PuzzleLimits& limits, std::vector<Puzzle>& out);

}  // namespace tamsel::gen
