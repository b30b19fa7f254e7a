// gen-book: grows the opening tree from the start position by engine analysis
// and writes data/openbook.txt, the key-independent source of the book.
//
//   gen-book [--engine PATH] [--state DIR] [--out FILE] [--depth N] [--hash MB]
//            [--threads N] [--multipv N] [--rank-base 0|1] [--branching 6,2,2,2]
//            [--closure-ply N] [--line-end-ply N] [--max-analyses N]
//
// Every finished analysis is appended to DIR/analysis.txt, so the program can
// be stopped at any moment and started again with the same arguments to go on.
// Progress goes to standard output, one line per analysis.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "analysisstore.h"
#include "platform/datafolder.h"
#include "booktree.h"
#include "uci/uciclient.h"

#include <QCoreApplication>

namespace fs = std::filesystem;
using namespace tamsel;

namespace {

std::string defaultEngine() {
    for (const char* p : {"/usr/games/fairy-stockfish", "/usr/bin/fairy-stockfish"})
        if (access(p, X_OK) == 0) return p;
    // Without Fairy-Stockfish our own engine is the analyser.
    return (programFolder() / "tamsel-engine").string();
}

struct EngineSettings {
    int threads = 1;
    int hashMb = 64;
    int depth = 14;
    int rankBase = -1;  // -1: decide from the engine's name
};

// The lines of one analysis, best first; empty when the engine failed or
// reported nothing usable.
std::vector<AnalysedMove> analyse(UciClient& engine, const std::string& fen, int multiPv,
                                  int depth) {
    engine.analyse(fen, multiPv, "go depth " + std::to_string(depth));
    if (!engine.waitForIdle()) return {};
    std::vector<AnalysedMove> result;
    for (const uci::PvLine& line : engine.lines().lines())
        result.push_back(AnalysedMove{line.moves.front(), line.score.sortable(), line.depth});
    return result;
}

std::string settingsLine(const std::string& engineName, const EngineSettings& s) {
    return "# analyser: " + engineName + "; UCI_Variant xiangqi; Threads " +
           std::to_string(s.threads) + "; Hash " + std::to_string(s.hashMb) +
           " MB; go depth " + std::to_string(s.depth);
}

std::string branchingText(const GrowthRules& rules) {
    std::string text;
    for (int b : rules.branching) text += (text.empty() ? "" : ", ") + std::to_string(b);
    return text;
}

bool writeBook(const std::string& path, const BookTree& tree, const GrowthRules& rules,
               const std::string& settings, const AnalysisStore& store) {
    std::size_t moves = 0;
    double seconds = 0;
    for (const auto& p : tree.positions()) {
        moves += p.moves.size();
        if (const Analysis* a = store.find(p.fen)) seconds += a->seconds;
    }
    const std::string temp = path + ".new";
    std::ofstream out(temp);
    out << "# Tamsel opening book. The build turns this file into openbook.dat with the\n"
           "# program's own hash keys; tools/gen-book made it (see the README).\n"
        << settings << "; MultiPV " << rules.multiPv << " (" << rules.symmetricMultiPv
        << " where a position is its own mirror image, " << rules.rootMultiPv
        << " at the start)\n"
        << "# gap = best score - the move's score, in centipawns at the depth shown;\n"
           "# every book move has gap <= "
        << std::max({rules.aMargin, rules.rootAMargin, rules.bMargin}) << ", and gap <= "
        << rules.bMargin << " but for weight-A moves at the start.\n"
           "# weight A = 100 - 2 * gap for the moves the computer plays;\n"
           "# weight B = 30 - gap for the other sound moves, played only where no move has "
           "weight A.\n"
           "# A position and its left-right mirror image are stored once, as the one with the\n"
           "# smaller FEN; the program looks up both.\n"
        << "# growth: weight A within " << rules.aMargin << " (" << rules.rootAMargin
        << " at the start) of the best, leading to at most " << branchingText(rules)
        << "\n# different positions at plies 0, 1, ... and 1 after; every position reached by "
           "weight-A\n# moves before ply "
        << rules.closurePly << " is in the book, and weight-A lines go on to ply "
        << rules.lineEndPly - 1 << ".\n"
        << "# positions " << tree.positions().size() << ", moves " << moves
        << ", analysis time " << static_cast<long>(seconds) << " s\n"
        << "# FEN | move | weight A | weight B | depth | score | best score\n";
    for (const auto& p : tree.positions())
        for (const auto& m : p.moves)
            out << p.fen << " | " << m.move << " | " << m.weightA << " | " << m.weightB << " | "
                << m.depth << " | " << m.score << " | " << m.best << '\n';
    out.close();
    if (!out) return false;
    std::error_code ec;
    fs::rename(temp, path, ec);
    return !ec;
}

}  // namespace

int main(int argc, char** argv) {
    // The engine's pipes are driven by Qt's event loop.
    QCoreApplication app(argc, argv);
    std::string enginePath, stateDir = "bookgen-state", outPath = "data/openbook.txt";
    EngineSettings settings;
    GrowthRules rules;
    long maxAnalyses = -1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        auto number = [&] { return std::atoi(argv[++i]); };
        if (!value) {
            std::fprintf(stderr, "gen-book: %s needs a value\n", arg.c_str());
            return 2;
        }
        if (arg == "--engine") enginePath = argv[++i];
        else if (arg == "--state") stateDir = argv[++i];
        else if (arg == "--out") outPath = argv[++i];
        else if (arg == "--depth") settings.depth = rules.minDepth = number();
        else if (arg == "--hash") settings.hashMb = number();
        else if (arg == "--threads") settings.threads = number();
        else if (arg == "--multipv") rules.multiPv = number();
        else if (arg == "--rank-base") settings.rankBase = number();
        else if (arg == "--max-analyses") maxAnalyses = number();
        else if (arg == "--closure-ply") rules.closurePly = number();
        else if (arg == "--line-end-ply") rules.lineEndPly = number();
        else if (arg == "--branching") {
            rules.branching.clear();
            for (const char* p = argv[++i]; *p;) {
                char* end = nullptr;
                rules.branching.push_back(static_cast<int>(std::strtol(p, &end, 10)));
                p = *end == ',' ? end + 1 : end;
                if (end == p && *p) break;
            }
        }
        else {
            std::fprintf(stderr, "gen-book: unknown option %s\n", arg.c_str());
            return 2;
        }
    }
    if (enginePath.empty()) enginePath = defaultEngine();

    UciClient engine;
    UciClient::Settings clientSettings;
    clientSettings.rankBase = settings.rankBase;
    clientSettings.threads = settings.threads;
    clientSettings.hashMb = settings.hashMb;
    engine.start(QString::fromStdString(enginePath), clientSettings);
    if (!engine.waitForIdle()) {
        std::fprintf(stderr, "gen-book: %s\n", engine.failureText().toStdString().c_str());
        return 1;
    }
    const std::string engineName = engine.engineName().toStdString();
    if (!engine.supportsMultiPv())
        std::printf("note: %s has no MultiPV; only its best moves enter the book\n",
                    engineName.c_str());
    const std::string settingsText = settingsLine(engineName, settings);
    std::string error;
    std::error_code ec;
    fs::create_directories(stateDir, ec);
    AnalysisStore store;
    if (!store.open(stateDir + "/analysis.txt", settingsText, error)) {
        std::fprintf(stderr, "gen-book: %s\n", error.c_str());
        return 1;
    }
    std::printf("%s\nresuming with %zu analyses (%.0f s of analysis)\n", settingsText.c_str(),
                store.size(), store.totalSeconds());

    const auto started = std::chrono::steady_clock::now();
    long done = 0;
    for (;;) {
        BookTree tree(rules, store);
        tree.grow();
        const bool finished = tree.wanted().empty() || done == maxAnalyses;
        if (finished || done % 10 == 0) {
            if (!writeBook(outPath, tree, rules, settingsText, store)) {
                std::fprintf(stderr, "gen-book: cannot write %s\n", outPath.c_str());
                return 1;
            }
        }
        if (finished) {
            std::printf("done: %zu positions in %s\n", tree.positions().size(), outPath.c_str());
            break;
        }
        const WantedPosition& next = tree.wanted().front();
        std::size_t phaseLeft = 0;
        for (const auto& w : tree.wanted()) phaseLeft += w.phase == next.phase;

        const auto t0 = std::chrono::steady_clock::now();
        Analysis a;
        a.lines = analyse(engine, next.fen, next.multiPv, settings.depth);
        a.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (a.lines.empty()) {
            std::fprintf(stderr, "gen-book: the engine gave no analysis of %s\n",
                         next.fen.c_str());
            return 1;
        }
        if (!store.add(next.fen, a)) {
            std::fprintf(stderr, "gen-book: cannot append to the state file\n");
            return 1;
        }
        ++done;
        const double elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        std::printf("[%zu analysed, %s: %zu known to go] ply %2d %-60s best %s %+d (%.1f s)"
                    " elapsed %.0f min\n",
                    store.size(), next.phase == 0 ? "coverage" : "main lines", phaseLeft - 1,
                    next.ply, next.fen.c_str(), a.lines.front().move.c_str(),
                    a.lines.front().score, a.seconds, elapsed / 60);
        std::fflush(stdout);
    }
    return 0;
}
