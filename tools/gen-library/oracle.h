// A second opinion on the mate puzzles from another engine (Fairy-Stockfish
// in its xiangqi variant): the mate it finds is as long as ours, and no
// other first move mates as fast.
#pragma once

#include <string>
#include <vector>

#include "puzzles.h"

namespace tamsel::gen {

struct OracleReport {
    int checked = 0;
    int confirmed = 0;  // the engine sees the same mate length and no second move as fast
    int dropped = 0;    // it saw a faster mate or a second key move: the puzzle is removed
};

OracleReport crossCheckMates(const std::string& enginePath, std::vector<Puzzle>& puzzles);

}  // namespace tamsel::gen
