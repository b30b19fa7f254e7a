// gen-library: makes the record library's thirteen collections with the
// program's own rules and engine, from engine games and the opening book.
// Deterministic for a seed. See the README, "Remaking the record library".
//
//   gen-library --book data/openbook.txt --out data/library [--seed N]
//               [--max-games N] [--oracle /usr/games/fairy-stockfish]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "collections.h"
#include "enginerecords.h"
#include "openings.h"
#include "openingtree.h"
#include "oracle.h"
#include "puzzles.h"
#include "records/libraryplan.h"
#include "selfplay.h"

using namespace tamsel;
using namespace tamsel::gen;

namespace {

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

int usage() {
    std::cerr << "usage: gen-library --book FILE --out FOLDER [--seed N] [--max-games N] "
                 "[--oracle ENGINE]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string bookPath, outFolder, oraclePath;
    unsigned seed = 1;
    int maxGames = 2000;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--book")
            bookPath = argv[i + 1];
        else if (option == "--out")
            outFolder = argv[i + 1];
        else if (option == "--seed")
            seed = static_cast<unsigned>(std::stoul(argv[i + 1]));
        else if (option == "--max-games")
            maxGames = std::stoi(argv[i + 1]);
        else if (option == "--oracle")
            oraclePath = argv[i + 1];
        else
            return usage();
    }
    if (bookPath.empty() || outFolder.empty() || argc % 2 == 0) return usage();
    OpeningTree book;
    if (!book.load(bookPath)) {
        std::cerr << bookPath << ": no opening book\n";
        return 1;
    }
    const auto started = std::chrono::steady_clock::now();
    Needs needs = neededCounts();
    Pools pools;
    std::set<std::uint64_t> seen;

    // Engine games until every kind has enough candidates.
    std::mt19937 random(seed);
    int games = 0;
    for (; games < maxGames && !pools.enough(needs); ++games) {
        const auto t0 = std::chrono::steady_clock::now();
        const PlayedGame game = playGame(book, random, SelfPlayLimits{});
        const double tPlay = secondsSince(t0);
        if (!pools.enough(needs)) {
            std::vector<Puzzle> found;
            puzzlesOfGame(game, PuzzleLimits{}, found);
            for (Puzzle& p : found) {
                if (seen.insert(p.key).second) pools.mates.push_back(std::move(p));
            }
        }
        const double tMates = secondsSince(t0) - tPlay;
        collectEngineRecords(game, needs, pools, seen);
        if (std::getenv("GEN_LIBRARY_TRACE")) {
            std::fprintf(stderr, "game %d: play %.1fs mates %.1fs engine records %.1fs\n", games,
                         tPlay, tMates, secondsSince(t0) - tPlay - tMates);
        }
        if (games % 10 == 9) {
            std::size_t endgames = 0;
            for (const Puzzle& p : pools.mates) endgames += isEndgame(p.tree.start) ? 1 : 0;
            std::fprintf(stderr,
                         "%d games, %.0f s: %zu mates (%zu endgames), %zu tactics, %zu games\n",
                         games + 1, secondsSince(started), pools.mates.size(), endgames,
                         pools.tactics.size(), pools.games.size());
        }
    }
    const double playSeconds = secondsSince(started);

    OracleReport oracle;
    if (!oraclePath.empty()) oracle = crossCheckMates(oraclePath, pools.mates);

    pools.openings = openingLines(book, 3, 100000);
    const LibraryContent content = assemble(pools);
    if (!writeCollections(outFolder, content)) return 1;
    std::fprintf(stderr,
                 "games %d; generation %.0f s (games and searches %.0f s); "
                 "oracle: %d checked, %d confirmed, %d dropped\n",
                 games, secondsSince(started), playSeconds, oracle.checked, oracle.confirmed,
                 oracle.dropped);
    for (const auto& line : content.summary) std::fprintf(stderr, "%s\n", line.c_str());
    return content.complete ? 0 : 1;
}
