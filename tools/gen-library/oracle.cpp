#include "oracle.h"

#include <iostream>

#include "rules/fen.h"
#include "uciengine.h"

namespace tamsel::gen {

OracleReport crossCheckMates(const std::string& enginePath, std::vector<Puzzle>& puzzles) {
    OracleReport report;
    UciEngine engine;
    EngineSettings settings;
    settings.depth = 14;
    settings.hashMb = 32;
    std::string error;
    if (!engine.start(enginePath, settings, error)) {
        std::cerr << "oracle: " << error << "\n";
        return report;
    }
    std::vector<Puzzle> kept;
    for (Puzzle& p : puzzles) {
        const auto lines = engine.analyse(toFen(p.tree.start, p.tree.toMove), 2);
        ++report.checked;
        // The engine reports a mate in n moves as 30000 - n.
        const int ours = 30000 - p.moves;
        bool drop = false;
        if (!lines.empty()) {
            if (lines[0].score > ours) drop = true;                       // a faster mate than ours
            if (lines.size() > 1 && lines[1].score >= ours) drop = true;  // a second key move
            if (!drop && lines[0].score == ours) ++report.confirmed;
        }
        if (drop) {
            ++report.dropped;
        } else {
            kept.push_back(std::move(p));
        }
    }
    puzzles = std::move(kept);
    return report;
}

}  // namespace tamsel::gen
