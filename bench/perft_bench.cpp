// Perft speed of the search's own generator with its legality test, side by
// side with fairy-stockfish's `go perft` on the same positions and depths in
// the same run. The summary at the end gives the totals and the ratio.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/searchposition.h"
#include "fairystockfish.h"
#include "rules/fen.h"

namespace {

using namespace tamsel;

struct PerftCase {
    const char* fen;
    int depth;
};

constexpr PerftCase kCases[] = {
    {"rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w - - 0 1", 5},
    {"r1bakab1r/9/1cn4c1/p1p1p1p1p/9/9/P1P1P1P1P/1CN3NC1/9/R1BAKAB1R b - - 0 1", 4},
    {"1r1aka3/9/b3c3b/2p1p1p1p/p8/6P2/2N1P3P/B7B/4K4/R2A1A3 w - - 0 1", 5},
    {"3akab2/9/4b4/1r4p2/4p3p/6B2/P1P3P1P/9/2N1A4/2B1Kr2c w - - 0 1", 6},
    {"2b1kab2/4a4/2n1b1n2/9/9/9/9/2N1B1N2/4A4/2BAK4 w - - 0 1", 5},
};

struct Totals {
    double nodes = 0;
    double seconds = 0;
};
Totals ours, theirs;

void BM_SearchGeneratorPerft(benchmark::State& state) {
    const PerftCase& c = kCases[state.range(0)];
    auto position = std::make_unique<SearchPosition>();
    EngineBoard board;
    Colour side;
    parseFen(c.fen, board, side);
    position->setUp(board, GameHistory{}, side);
    double nodes = 0, seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        nodes += static_cast<double>(searchPerft(*position, c.depth));
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    ours.nodes += nodes;
    ours.seconds += seconds;
    state.counters["leaves/s"] = benchmark::Counter(nodes / seconds);
    state.counters["leaves"] = benchmark::Counter(nodes / static_cast<double>(state.iterations()));
}

void BM_FairyStockfishPerft(benchmark::State& state) {
    static bench::FairyStockfish engine;
    if (!engine.available()) {
        state.SkipWithError("fairy-stockfish is not installed");
        return;
    }
    const PerftCase& c = kCases[state.range(0)];
    double nodes = 0, seconds = 0;
    for (auto _ : state) {
        const auto [leaves, elapsed] = engine.perft(c.fen, c.depth);
        state.SetIterationTime(elapsed);
        nodes += static_cast<double>(leaves);
        seconds += elapsed;
    }
    theirs.nodes += nodes;
    theirs.seconds += seconds;
    state.counters["leaves/s"] = benchmark::Counter(nodes / seconds);
    state.counters["leaves"] = benchmark::Counter(nodes / static_cast<double>(state.iterations()));
}

void cases(benchmark::internal::Benchmark* b) {
    for (int i = 0; i < static_cast<int>(std::size(kCases)); ++i) b->Arg(i);
}

BENCHMARK(BM_SearchGeneratorPerft)->Apply(cases)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FairyStockfishPerft)
    ->Apply(cases)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (ours.seconds <= 0 && theirs.seconds <= 0) return 0;
    const double ourRate = ours.seconds > 0 ? ours.nodes / ours.seconds : 0;
    const double theirRate = theirs.seconds > 0 ? theirs.nodes / theirs.seconds : 0;
    std::printf("\nTamsel search generator: %12.0f leaves in %7.2f s = %10.0f leaves/s\n",
                ours.nodes, ours.seconds, ourRate);
    std::printf("fairy-stockfish perft:   %12.0f leaves in %7.2f s = %10.0f leaves/s\n",
                theirs.nodes, theirs.seconds, theirRate);
    if (theirRate > 0) std::printf("ratio: %.2f\n", ourRate / theirRate);
    return 0;
}
