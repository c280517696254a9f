#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>

#include "freeplay/DealBuilder.h"
#include "freeplay/Round.h"
#include "freeplay/Rules.h"

namespace {

using namespace duolink::freeplay;

// A proved large deal under the rule of the argument (a shift digit), a new
// seed each time: build, label and replay the proof.
// The slowest single deal is reported beside the mean.
void BM_FreePlayBuildLargeDeal(benchmark::State& state) {
    const int digit = static_cast<int>(state.range(0));
    std::uint64_t seed = 1;
    double slowest = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(buildDeal(8, 18, digit, seed++));
        slowest = std::max(
            slowest,
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    state.counters["slowest_ms"] = slowest;
}
BENCHMARK(BM_FreePlayBuildLargeDeal)->Arg(0)->Arg(3)->Arg(2)->Arg(9)->Unit(benchmark::kMillisecond);

// The hint on a fresh large board: the solver's search with its budget.
void BM_FreePlayHintLargeBoard(benchmark::State& state) {
    std::uint64_t seed = 1;
    for (auto _ : state) {
        state.PauseTiming();
        Round round;
        round.deal({2, 0, 8}, seed++);
        state.ResumeTiming();
        benchmark::DoNotOptimize(round.hint());
    }
}
BENCHMARK(BM_FreePlayHintLargeBoard)->Unit(benchmark::kMillisecond);

// A stuck large board re-dealt by the shuffle.
void BM_FreePlayShuffleLargeBoard(benchmark::State& state) {
    auto deal = buildDeal(8, 18, 9, 5);
    Rng rng(1);
    for (auto _ : state) benchmark::DoNotOptimize(reDeal(deal->grid, 9, rng));
}
BENCHMARK(BM_FreePlayShuffleLargeBoard)->Unit(benchmark::kMillisecond);

}  // namespace
