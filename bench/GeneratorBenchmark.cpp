// How fast the generators draw: the portable one, which draws every sheet,
// with either family's table, beside the processor's own x87 unit measured
// against the cost of one FSIN, the instruction that dominates its step (a
// step takes one FSIN and two FCOS, a draw one more FSIN).

#include <benchmark/benchmark.h>

#include <cstdint>

#include "generator/DrawnVariant.h"
#include "generator/PortableGenerator.h"
#if QUEST_X87
#include "generator/PairedSineCosineGenerator.h"
#include "generator/SineCosineGenerator.h"
#include "generator/X87.h"
#endif

namespace {

// A usual six- or seven-digit code from the clock.
constexpr std::int32_t kSeed = 4783117;

template <class TGenerator>
void BM_Draw(benchmark::State& run) {
  double state = 0.0;
  TGenerator generator(state);
  generator.SetSeed(kSeed);
  for (auto _ : run) benchmark::DoNotOptimize(generator.Draw(500, TAddOne::Yes));
  run.counters["draws/s"] = benchmark::Counter(static_cast<double>(run.iterations()), benchmark::Counter::kIsRate);
}

// One variant: the draw sequence on the generator.
template <class TGenerator>
void BM_Variant(benchmark::State& run) {
  double state = 0.0;
  TGenerator generator(state);
  TDrawnVariant variant;
  for (auto _ : run) {
    DrawSeed(generator, kSeed, variant);
    benchmark::DoNotOptimize(variant);
  }
  run.counters["variants/s"] = benchmark::Counter(static_cast<double>(run.iterations()), benchmark::Counter::kIsRate);
}

// The emulated FSIN and FCOS of one argument: the portable generator's share
// of a step that the x87 one leaves to the unit.
void BM_EmulatedSineCosine(benchmark::State& run) {
  double x = 73.34637654248415;
  for (auto _ : run) {
    benchmark::DoNotOptimize(x);
    benchmark::DoNotOptimize(EmulatedSineCosine(x, SineCosineCorrections(kDefaultRounding)));
  }
}

// The rule alone, without a table: as ReducedSineCosine computes it (the
// fast path), and by the exact path that it falls back on.
void BM_ReducedSineCosine(benchmark::State& run) {
  double x = 73.34637654248415;
  for (auto _ : run) {
    benchmark::DoNotOptimize(x);
    benchmark::DoNotOptimize(ReducedSineCosine(x));
  }
}
BENCHMARK(BM_ReducedSineCosine);

// The same, each argument waiting for the last one's values, as each State
// waits for the last one's sine and cosine: the time from argument to value.
void BM_ReducedSineCosineChained(benchmark::State& run) {
  double x = 73.34637654248415;
  double zero = 0.0;
  benchmark::DoNotOptimize(zero);
  for (auto _ : run) {
    const TSineCosine values = ReducedSineCosine(x);
    x = 73.34637654248415 + static_cast<double>(values.Sine.Significand >> 63) * zero;
  }
  benchmark::DoNotOptimize(x);
}
BENCHMARK(BM_ReducedSineCosineChained);

void BM_ExactReducedSineCosine(benchmark::State& run) {
  double x = 73.34637654248415;
  for (auto _ : run) {
    benchmark::DoNotOptimize(x);
    benchmark::DoNotOptimize(ExactReducedSineCosine(x));
  }
}
BENCHMARK(BM_ExactReducedSineCosine);

#if QUEST_X87
// FSINCOS: the floor of a variant drawn with the unit is 71 of these, one
// per State.
void BM_FSINCOS(benchmark::State& run) {
  long double x = 73.34637654248415L;
  for (auto _ : run) {
    benchmark::DoNotOptimize(x);
    long double s, c;
    X87::SinCos(x, s, c);
    benchmark::DoNotOptimize(s);
    benchmark::DoNotOptimize(c);
  }
}
BENCHMARK(BM_FSINCOS);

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
BENCHMARK(BM_Draw<TSineCosineGenerator>)->Name("BM_Draw");
BENCHMARK(BM_Variant<TSineCosineGenerator>)->Name("BM_Variant");

// The survey's x87 generator: FSIN and FCOS once per step, two seeds side by
// side; an iteration draws two variants.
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
  run.counters["variants/s"] =
      benchmark::Counter(2.0 * static_cast<double>(run.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TwoVariantsInLanes);
#endif

BENCHMARK(BM_EmulatedSineCosine);
// The portable generator with the Intel table: a larger table, the same work.
class TIntelGenerator : public TPortableGenerator {
 public:
  explicit TIntelGenerator(double& state) : TPortableGenerator(state, TRounding::Intel) {}
};

BENCHMARK(BM_Draw<TPortableGenerator>)->Name("BM_PortableDraw");
BENCHMARK(BM_Variant<TPortableGenerator>)->Name("BM_PortableVariant");
BENCHMARK(BM_Variant<TIntelGenerator>)->Name("BM_PortableVariantIntel");

}  // namespace

BENCHMARK_MAIN();
