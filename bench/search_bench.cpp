// Search speed on the bench positions: our interior plus quiescence nodes
// per second at the bench depth, and fairy-stockfish's nodes per second on
// the same positions in the same run (one thread, 16 MB table each). The
// summary at the end gives the totals and the ratio.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/benchpositions.h"
#include "engine/engine.h"
#include "fairystockfish.h"
#include "rules/fen.h"

namespace {

using namespace tamsel;

struct Totals {
    double nodes = 0;
    double seconds = 0;
};
Totals ours, theirs;

// Fairy-stockfish thinks this long per position: long enough for a steady rate.
constexpr int kTheirMoveTimeMs = 1000;

void BM_TamselSearch(benchmark::State& state) {
    const std::string_view fen = kBenchPositions[state.range(0)];
    double nodes = 0, seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = std::make_unique<Engine>(kBenchTableEntries);
        Colour side;
        parseFen(fen, engine->searchBoard(), side);
        engine->useBook = false;
        engine->MaxDepth = kBenchDepth;
        engine->LevelCode = -1;
        engine->SoftTimeMs = engine->HardTimeMs = std::int64_t{1} << 40;
        engine->thinkState = kThinking;
        auto history = std::make_unique<GameHistory>();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        engine->think(side, *history);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        nodes += static_cast<double>(engine->nodes() + engine->quiescenceNodes());
    }
    ours.nodes += nodes;
    ours.seconds += seconds;
    state.counters["nps"] = benchmark::Counter(nodes / seconds);
    state.counters["nodes"] = benchmark::Counter(nodes / static_cast<double>(state.iterations()));
}

void BM_FairyStockfishSearch(benchmark::State& state) {
    static bench::FairyStockfish engine;
    if (!engine.available()) {
        state.SkipWithError("fairy-stockfish is not installed");
        return;
    }
    const std::string fen(kBenchPositions[state.range(0)]);
    double nodes = 0, seconds = 0;
    for (auto _ : state) {
        const auto result = engine.search(fen, "movetime " + std::to_string(kTheirMoveTimeMs));
        state.SetIterationTime(static_cast<double>(result.timeMs) / 1000);
        nodes += static_cast<double>(result.nodes);
        seconds += static_cast<double>(result.timeMs) / 1000;
    }
    theirs.nodes += nodes;
    theirs.seconds += seconds;
    state.counters["nps"] = benchmark::Counter(nodes / seconds);
}

// Starting a search marks the table empty with a stamp: the cost of a depth-1
// think must not grow with the table, here 64 Ki entries against the default.
void BM_StartSearch(benchmark::State& state) {
    auto engine = std::make_unique<Engine>(static_cast<std::size_t>(state.range(0)));
    Colour side;
    parseFen(kBenchPositions[0], engine->searchBoard(), side);
    engine->useBook = false;
    engine->MaxDepth = 1;
    engine->LevelCode = -1;
    engine->thinkState = kThinking;
    auto history = std::make_unique<GameHistory>();
    for (auto _ : state) engine->think(side, *history);
}
BENCHMARK(BM_StartSearch)->Arg(1 << 16)->Arg(kDefaultTableEntries)->Unit(benchmark::kMicrosecond);

void positions(benchmark::internal::Benchmark* b) {
    for (int i = 0; i < static_cast<int>(kBenchPositions.size()); ++i) b->Arg(i);
}

BENCHMARK(BM_TamselSearch)->Apply(positions)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FairyStockfishSearch)
    ->Apply(positions)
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
    std::printf("\nTamsel search:          %12.0f nodes in %7.2f s = %10.0f nodes/s\n", ours.nodes,
                ours.seconds, ourRate);
    std::printf("fairy-stockfish search: %12.0f nodes in %7.2f s = %10.0f nodes/s\n", theirs.nodes,
                theirs.seconds, theirRate);
    if (theirRate > 0) std::printf("ratio: %.2f\n", ourRate / theirRate);
    return 0;
}
