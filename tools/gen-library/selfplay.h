// Engine games that give the generators natural positions: a random walk
// through the opening book, then the program's engine on both sides at
// unequal fixed depths, so that most games end in mate.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "openingtree.h"
#include "rules/engineboard.h"
#include "rules/gamehistory.h"

namespace tamsel::gen {

struct PlayedGame {
    EngineBoard start;
    std::vector<std::pair<Square, Square>> moves;  // red moves first
    int winner = -1;  // colour that gave mate, -1 when the game was cut off
    int redDepth = 0, blackDepth = 0;
};

struct SelfPlayLimits {
    int maxPlies = 260;
    int minBookPlies = 4;
    int maxBookPlies = 14;
};

// One game; deterministic for a given random state.
PlayedGame playGame(const OpeningTree& book, std::mt19937& random, const SelfPlayLimits& limits);

// The engine's choice on a position: origin * 100 + destination, 0 for none;
// `score` gets the search's score for the side to move.
// A node limit keeps a search that explodes in check extensions bounded,
// and reproducible (a clock would not be).
int engineChoice(const EngineBoard& board, const GameHistory& history, Colour side, int depth,
                 int* score = nullptr, std::uint64_t nodeLimit = 400'000);

// Replays a game's first `plies` moves.
void replay(const PlayedGame& game, int plies, EngineBoard& board, GameHistory& history);

}  // namespace tamsel::gen
