#include "oracle.h"

#include <QCoreApplication>
#include <iostream>
#include <memory>

#include "rules/fen.h"
#include "uci/uciclient.h"

namespace tamsel::gen {

OracleReport crossCheckMates(const std::string& enginePath, std::vector<Puzzle>& puzzles) {
    OracleReport report;
    // The engine's pipes are driven by Qt's event loop.
    std::unique_ptr<QCoreApplication> app;
    int argc = 1;
    char name[] = "gen-library";
    char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) app = std::make_unique<QCoreApplication>(argc, argv);
    UciClient engine;
    UciClient::Settings settings;
    settings.threads = 1;
    settings.hashMb = 32;
    engine.start(QString::fromStdString(enginePath), settings);
    if (!engine.waitForIdle()) {
        std::cerr << "oracle: " << engine.failureText().toStdString() << "\n";
        return report;
    }
    std::vector<Puzzle> kept;
    for (Puzzle& p : puzzles) {
        engine.analyse(toFen(p.tree.start, p.tree.toMove), 2, "go depth 14");
        std::vector<int> lines;  // scores, best first
        if (engine.waitForIdle())
            for (const uci::PvLine& line : engine.lines().lines())
                lines.push_back(line.score.sortable());
        ++report.checked;
        // The engine reports a mate in n moves as 30000 - n.
        const int ours = 30000 - p.moves;
        bool drop = false;
        if (!lines.empty()) {
            if (lines[0] > ours) drop = true;                       // a faster mate than ours
            if (lines.size() > 1 && lines[1] >= ours) drop = true;  // a second key move
            if (!drop && lines[0] == ours) ++report.confirmed;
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
