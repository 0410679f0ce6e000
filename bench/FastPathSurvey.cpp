// How often ReducedSineCosine leaves its fast path over a range of seeds: the
// generator of every sheet (TPortableGenerator's steps and draws with one
// family's table), drawing each seed's variant, counts the sine and cosine
// evaluations, those outside the fast path's range and those where a value
// lay within the fast approximation's error of a rounding boundary, and lists
// the latter's arguments.
// Usage: fast_path_survey FROM TO [amd|intel]

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

#include "generator/BitCast.h"
#include "generator/DrawnVariant.h"
#include "generator/EmulatedSineCosine.h"
#include "generator/PortableGenerator.h"
#include "generator/SineCosineCorrections.h"

namespace {

struct TCounts {
  std::uint64_t Evaluations = 0;
  std::uint64_t OutsideRange = 0;
  std::uint64_t NearBoundary = 0;
  std::set<std::uint64_t> NearBoundaryArguments;
};

// TPortableGenerator's arithmetic, with its one evaluation per State counted.
class TCountingGenerator {
 public:
  TCountingGenerator(const TSineCosineCorrections& family, TCounts& counts) : Family(family), Counts(counts) {}

  void SetSeed(std::int32_t seed) { State = seed; }

  std::int64_t Draw(std::int32_t scale, TAddOne addOne, const TCoefficients& coefficients) {
    State = StepFromSineCosine(SineCosineOf(State), coefficients);
    return DrawFromSine(SineCosineOf(State).Sine, scale, addOne);
  }

 private:
  const TSineCosine& SineCosineOf(double argument) {
    const auto bits = BitCast<std::uint64_t>(argument);
    if (Cached && CachedArgument == bits) return CachedValues;
    ++Counts.Evaluations;
    if (!FastSineCosineApproximation(argument)) {
      ++Counts.OutsideRange;
    } else if (!FastReducedSineCosine(argument)) {
      ++Counts.NearBoundary;
      Counts.NearBoundaryArguments.insert(bits);
    }
    CachedValues = EmulatedSineCosine(argument, Family);
    CachedArgument = bits;
    Cached = true;
    return CachedValues;
  }

  const TSineCosineCorrections& Family;
  TCounts& Counts;
  double State = 0.0;
  std::uint64_t CachedArgument = 0;
  bool Cached = false;
  TSineCosine CachedValues;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    std::fprintf(stderr, "usage: fast_path_survey FROM TO [amd|intel]\n");
    return 2;
  }
  const long from = std::strtol(argv[1], nullptr, 10);
  const long to = std::strtol(argv[2], nullptr, 10);
  const bool intel = argc == 4 && std::strcmp(argv[3], "intel") == 0;
  const TSineCosineCorrections& family = SineCosineCorrections(intel ? TRounding::Intel : TRounding::Amd);
  TCounts counts;
  TCountingGenerator generator(family, counts);
  TDrawnVariant variant;
  for (long seed = from; seed <= to; ++seed) DrawSeed(generator, static_cast<std::int32_t>(seed), variant);
  std::printf("seeds %ld..%ld, rounding %s\n", from, to, intel ? "intel" : "amd");
  std::printf("evaluations: %llu\n", static_cast<unsigned long long>(counts.Evaluations));
  std::printf("outside the fast path's range: %llu\n", static_cast<unsigned long long>(counts.OutsideRange));
  std::printf("near a rounding boundary (the exact path): %llu, %zu distinct arguments\n",
              static_cast<unsigned long long>(counts.NearBoundary), counts.NearBoundaryArguments.size());
  for (const std::uint64_t bits : counts.NearBoundaryArguments)
    std::printf("%a\n", BitCast<double>(bits));
}
