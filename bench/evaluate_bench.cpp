// Evaluations per second over positions of random games, for each style and
// phase.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "engine/evaluate.h"
#include "rules/gamehistory.h"
#include "rules/movegen.h"

namespace {

using namespace tamsel;

struct Sample {
    EngineBoard board;
    PieceCounts counts;
    Colour side;
};

const std::vector<Sample>& samples() {
    static const std::vector<Sample> all = [] {
        std::vector<Sample> out;
        std::mt19937 rng(7);
        for (int game = 0; game < 40; ++game) {
            EngineBoard board;
            board.setInitial();
            GameHistory history;
            Colour side = kRed;
            for (int ply = 0; ply < 120; ++ply) {
                MoveList list;
                generateLegalMoves(board, history, side, list);
                if (list.count == 0) break;
                const MoveListEntry m = list.moves[rng() % list.count];
                if (!playMove(board, history, m.origin, m.destination)) break;
                side = opponent(side);
                out.push_back({board, countPieces(board), side});
            }
        }
        return out;
    }();
    return all;
}

void BM_Evaluate(benchmark::State& state) {
    const auto style = static_cast<EvalStyle>(state.range(0));
    const auto phase = static_cast<EvalPhase>(state.range(1));
    const std::vector<Sample>& set = samples();
    std::size_t i = 0;
    for (auto _ : state) {
        const Sample& s = set[i];
        benchmark::DoNotOptimize(evaluate(s.board, s.side, 5, s.counts, phase, style));
        if (++i == set.size()) i = 0;
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(std::to_string(set.size()) + " positions");
}
BENCHMARK(BM_Evaluate)->ArgNames({"style", "phase"})->ArgsProduct({{0, 1}, {0, 1, 2}});

}  // namespace

BENCHMARK_MAIN();
