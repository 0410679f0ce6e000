// How often the generator of every sheet leaves its short ways over a range
// of seeds: TPortableGenerator's steps and draws with one family's table,
// drawing each seed's variant, count the sine and cosine evaluations, those
// outside the fast approximation's range, the steps and draws whose State or
// integer the approximation could not tell (the values are rounded then),
// and among those the roundings where a value lay within the approximation's
// error of a rounding boundary (the exact path), whose arguments it lists.
// Usage: fast_path_survey FROM TO [amd|intel]

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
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
  std::uint64_t Steps = 0;
  std::uint64_t StepsRounded = 0;
  std::uint64_t Draws = 0;
  std::uint64_t DrawsRounded = 0;
  std::uint64_t NearBoundary = 0;
  std::set<std::uint64_t> NearBoundaryArguments;
};

// TPortableGenerator's ways, counted.
class TCountingGenerator {
 public:
  TCountingGenerator(const TSineCosineCorrections& family, TCounts& counts) : Family(family), Counts(counts) {}

  void SetSeed(std::int32_t seed) { State = seed; }

  std::int64_t Draw(std::int32_t scale, TAddOne addOne, const TCoefficients& coefficients) {
    const TDrawConstants constants = ExtendedDrawConstants(coefficients, scale);
    ++Counts.Steps;
    const TSineCosineApproximation& before = RuleOf(State);
    std::optional<double> next;
    if (before.Given) next = FastStepFromApproximation(before.Values, constants);
    if (!next) {
      ++Counts.StepsRounded;
      next = StepFromSineCosine(FamilyValues(State), constants);
    }
    State = *next;
    ++Counts.Draws;
    const TSineCosineApproximation& after = RuleOf(State);
    std::optional<std::int64_t> drawn;
    if (after.Given) drawn = FastDrawFromApproximation(after.Values, constants, addOne);
    if (!drawn) {
      ++Counts.DrawsRounded;
      drawn = DrawFromSine(FamilyValues(State).Sine, constants, addOne);
    }
    return *drawn;
  }

 private:
  const TSineCosineApproximation& RuleOf(double argument) {
    const auto bits = BitCast<std::uint64_t>(argument);
    if (Cached && CachedArgument == bits) return CachedValues;
    ++Counts.Evaluations;
    ApproximateRule(argument, CachedValues);
    if (!CachedValues.Given) ++Counts.OutsideRange;
    CachedArgument = bits;
    Cached = true;
    return CachedValues;
  }

  TSineCosine FamilyValues(double argument) {
    if (FastSineCosineApproximation(argument) && !FastReducedSineCosine(argument)) {
      ++Counts.NearBoundary;
      Counts.NearBoundaryArguments.insert(BitCast<std::uint64_t>(argument));
    }
    return EmulatedSineCosine(argument, Family);
  }

  const TSineCosineCorrections& Family;
  TCounts& Counts;
  double State = 0.0;
  std::uint64_t CachedArgument = 0;
  bool Cached = false;
  TSineCosineApproximation CachedValues;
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
  std::printf("steps: %llu, %llu with the values rounded\n", static_cast<unsigned long long>(counts.Steps),
              static_cast<unsigned long long>(counts.StepsRounded));
  std::printf("draws: %llu, %llu with the values rounded\n", static_cast<unsigned long long>(counts.Draws),
              static_cast<unsigned long long>(counts.DrawsRounded));
  std::printf("near a rounding boundary (the exact path): %llu, %zu distinct arguments\n",
              static_cast<unsigned long long>(counts.NearBoundary), counts.NearBoundaryArguments.size());
  for (const std::uint64_t bits : counts.NearBoundaryArguments) std::printf("%a\n", BitCast<double>(bits));
}
