// How fast the generator draws, measured against the cost of one FSIN, the
// instruction that dominates a step (a step takes one FSIN and two FCOS, a
// draw one more FSIN).

#include <benchmark/benchmark.h>

#include <cstdint>

#include "generator/DrawnVariant.h"
#include "generator/PairedSineCosineGenerator.h"
#include "generator/SineCosineGenerator.h"
#include "generator/X87.h"

namespace {

// A usual six- or seven-digit code from the clock.
constexpr std::int32_t kSeed = 4783117;

void BM_FSIN(benchmark::State& run) {
  // A typical state: within the range one step can give.
  long double x = 73.34637654248415L;
  for (auto _ : run) {
    benchmark::DoNotOptimize(x);
    long double y = X87::Sin(x);
    benchmark::DoNotOptimize(y);
  }
}
BENCHMARK(BM_FSIN);

void BM_Draw(benchmark::State& run) {
  double state = 0.0;
  TSineCosineGenerator generator(state);
  generator.SetSeed(kSeed);
  for (auto _ : run) benchmark::DoNotOptimize(generator.Draw(500, TAddOne::Yes));
  run.counters["draws/s"] = benchmark::Counter(static_cast<double>(run.iterations()),
                                               benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Draw);

// One variant: the draw sequence on the window's generator.
void BM_Variant(benchmark::State& run) {
  double state = 0.0;
  TSineCosineGenerator generator(state);
  TDrawnVariant variant;
  for (auto _ : run) {
    DrawSeed(generator, kSeed, variant);
    benchmark::DoNotOptimize(variant);
  }
  run.counters["variants/s"] = benchmark::Counter(static_cast<double>(run.iterations()),
                                                  benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Variant);

// The survey's generator: one FSINCOS per step, two seeds side by side; an
// iteration draws two variants.
void BM_TwoVariantsInLanes(benchmark::State& run) {
  TPairedSineCosineLanes<2> lanes;
  const std::int32_t seeds[2] = {kSeed, kSeed + 1};
  TDrawnVariant a, b;
  TDrawnVariant* const variants[2] = {&a, &b};
  for (auto _ : run) {
    DrawSeedsInLanes(lanes, seeds, variants);
    benchmark::DoNotOptimize(a);
    benchmark::DoNotOptimize(b);
  }
  run.counters["variants/s"] = benchmark::Counter(2.0 * static_cast<double>(run.iterations()),
                                                  benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TwoVariantsInLanes);

}  // namespace

BENCHMARK_MAIN();
