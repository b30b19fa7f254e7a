// A game or study record as a tree of variations: the form every reader and
// writer of records (library record texts, game files, PGN, DhtmlXQ, XQF)
// meets in. A line is a sequence of moves; any move may carry alternatives,
// lines that replace it from the same position, each starting with its own
// move. This matches both the branch groups of record texts (alternative 0 is
// the line that goes on, the others the variations) and PGN's variations.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "rules/engineboard.h"
#include "rules/types.h"

namespace tamsel {

struct GameLine;

struct GameNode {
    // Canonical squares (red at the bottom), origin and destination.
    Square from = -1;
    Square to = -1;
    // Text shown after this move, UTF-8; empty when there is none.
    std::string comment;
    // Lines played instead of this move, in the order they are offered.
    std::vector<GameLine> alternatives;
};

struct GameLine {
    std::vector<GameNode> nodes;
};

struct GameTree {
    // The starting position, canonical, and who moves first.
    EngineBoard start;
    Colour toMove = kRed;
    // Text shown before the first move (a record's introduction), UTF-8.
    std::string comment;
    // Header fields in the order they were read or should be written
    // (PGN tag names: Event, Red, Black, Result, ...).
    std::vector<std::pair<std::string, std::string>> tags;
    GameLine main;
};

}  // namespace tamsel
