// From candidate records to the thirteen collection files: which records go
// where, in what order (easy first), under which titles and captions.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "enginerecords.h"
#include "openings.h"
#include "puzzles.h"

namespace tamsel::gen {

// Few attacking pieces left: at most six chariots, horses, cannons and
// soldiers on the board, and at most three of the first three per side.
bool isEndgame(const EngineBoard& board);

struct Needs {
    std::size_t mates = 0, tactics = 0, endgames = 0, games = 0, openings = 0;
};
Needs neededCounts();

struct Pools {
    std::vector<Puzzle> mates;
    std::vector<EngineRecord> tactics, games;
    std::vector<OpeningLine> openings;

    bool enough(const Needs& n) const;
};

// The tactic and the annotated game one engine game offers.
void collectEngineRecords(const PlayedGame& game, const Needs& needs, Pools& pools,
                          std::set<std::uint64_t>& seen);

struct OutRecord {
    std::string title;
    std::string text;
};
struct OutCollection {
    int book = 0, firstId = 0, lastId = 0;
    std::string caption;
    std::string about;  // the file's opening comment
    std::vector<OutRecord> records;
};
struct LibraryContent {
    std::vector<OutCollection> collections;  // only the complete ones
    std::vector<std::string> summary;
    bool complete = true;
};

LibraryContent assemble(Pools& pools);
bool writeCollections(const std::string& folder, const LibraryContent& content);

}  // namespace tamsel::gen
