// Loading the shipped openbook.dat (next to this program, as the program
// finds it at start-up), and drawing a move from it.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/openingbook.h"

namespace {

using namespace tamsel;

std::string shippedBook() {
    std::error_code ec;
    return (std::filesystem::read_symlink("/proc/self/exe", ec).parent_path() / "openbook.dat")
        .string();
}

void BM_LoadShippedBook(benchmark::State& state) {
    const std::string path = shippedBook();
    OpeningBook book;
    for (auto _ : state) {
        if (!book.load(path)) {
            state.SkipWithError("openbook.dat not found next to the benchmark");
            return;
        }
        benchmark::DoNotOptimize(book.count());
    }
    state.counters["records"] = book.count();
}
BENCHMARK(BM_LoadShippedBook)->Unit(benchmark::kMicrosecond);

void BM_ChooseAtTheStart(benchmark::State& state) {
    OpeningBook book;
    if (!book.load(shippedBook())) {
        state.SkipWithError("openbook.dat not found next to the benchmark");
        return;
    }
    EngineBoard start;
    start.setInitial();
    std::uint32_t seed = 0;
    for (auto _ : state) benchmark::DoNotOptimize(book.choose(start, 0, ++seed));
}
BENCHMARK(BM_ChooseAtTheStart)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
