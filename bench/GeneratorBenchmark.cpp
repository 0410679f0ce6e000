// How fast the generator draws, measured against the cost of one FSIN, the
// instruction that dominates a step (a step takes one FSIN and two FCOS, a
// draw one more FSIN).

#include <benchmark/benchmark.h>

#include <cstdint>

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

// The 70 draws of one variant, in the Save action's order.
void DrawVariant(TSineCosineGenerator& g) {
  for (int i = 0; i < 16; ++i) benchmark::DoNotOptimize(g.Draw(500, TAddOne::Yes));
  for (int i = 0; i < 7; ++i) benchmark::DoNotOptimize(g.Draw(255));
  for (int i = 0; i < 12; ++i) benchmark::DoNotOptimize(g.Draw(18));
  for (int i = 0; i < 25; ++i) benchmark::DoNotOptimize(g.Draw(337));
  for (std::int32_t k : {5, 10, 20, 17, 100, 300, 155}) benchmark::DoNotOptimize(g.Draw(k));
  benchmark::DoNotOptimize(g.Draw(4));
  benchmark::DoNotOptimize(g.Draw(4));
  benchmark::DoNotOptimize(g.Draw(6, TAddOne::No, SmallCoefficients));
}

void BM_Variant(benchmark::State& run) {
  double state = 0.0;
  TSineCosineGenerator generator(state);
  for (auto _ : run) {
    generator.SetSeed(kSeed);
    DrawVariant(generator);
  }
  run.counters["variants/s"] = benchmark::Counter(static_cast<double>(run.iterations()),
                                                  benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Variant);

}  // namespace

BENCHMARK_MAIN();
