// Records built with the engine from engine games: tactics that win
// material with the refuted tries, and whole games with better moves at the
// moments that decided them.
#pragma once

#include <cstdint>
#include <string>

#include "records/gametree.h"
#include "selfplay.h"

namespace tamsel::gen {

struct EngineRecord {
    GameTree tree;
    std::string text;
    std::string name;    // what the record shows, before its number
    std::string result;  // after the number: who won, or who moves first and wins
    int difficulty = 0;  // for ordering, easy first
    std::uint64_t key = 0;
};

// A move that wins material by force: its line until the gain stands, the
// defender's other natural replies (captures and checks) when they lose as
// much, and up to two captures that fail, with their refutation.
bool tacticAt(const EngineBoard& board, Colour side, EngineRecord& out);

// The game with, at up to three moves that lost material, the engine's
// better move and a few moves after it.
bool annotatedGame(const PlayedGame& game, EngineRecord& out);

// "车马" style names of a side's pieces; with `defence`, advisors and
// elephants too ("士象全" for all four), "单将" for a bare general.
std::string materialName(const EngineBoard& board, Colour colour, bool defence);

int piecesOn(const EngineBoard& board);

}  // namespace tamsel::gen
