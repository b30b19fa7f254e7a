// Legal move generation speed of the rules: perft nodes per second from a
// few positions (opening, middlegame, endgame).
#include <benchmark/benchmark.h>

#include "rules/fen.h"
#include "rules/movegen.h"

namespace {

using namespace tamsel;

constexpr const char* kPositions[] = {
    "rnbakabnr/9/1c5c1/p1p1p1p1p/9/9/P1P1P1P1P/1C5C1/9/RNBAKABNR w",
    "r1bakab1r/9/1cn4c1/p1p1p1p1p/9/9/P1P1P1P1P/1CN3NC1/9/R1BAKAB1R b",
    "1r1aka3/9/b3c3b/2p1p1p1p/p8/6P2/2N1P3P/B7B/4K4/R2A1A3 w",
    "3akab2/9/4b4/1r4p2/4p3p/6B2/P1P3P1P/9/2N1A4/2B1Kr2c w",
};

void BM_RulesPerft(benchmark::State& state) {
    EngineBoard board;
    Colour side;
    parseFen(kPositions[state.range(0)], board, side);
    GameHistory history;
    const int depth = static_cast<int>(state.range(1));
    std::uint64_t nodes = 0;
    for (auto _ : state) nodes += perft(board, history, side, depth);
    state.counters["nps"] = benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RulesPerft)->Args({0, 4})->Args({1, 3})->Args({2, 4})->Args({3, 4})
    ->Unit(benchmark::kMillisecond);

void BM_GenerateLegalMoves(benchmark::State& state) {
    EngineBoard board;
    Colour side;
    parseFen(kPositions[0], board, side);
    GameHistory history;
    MoveList list;
    for (auto _ : state) {
        generateLegalMoves(board, history, side, list);
        benchmark::DoNotOptimize(list.count);
    }
}
BENCHMARK(BM_GenerateLegalMoves);

}  // namespace

BENCHMARK_MAIN();
