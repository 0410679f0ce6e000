// The portable generator with this processor's family against the x87 one,
// draw for draw: the family's table must hold every value of the unit's
// that reaches a draw. A processor of no known family is said and skipped.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "generator/DrawSequence.h"
#include "generator/PortableGenerator.h"
#include "generator/ProcessorRounding.h"
#include "generator/SineCosineGenerator.h"
#include "generator/BitCast.h"

namespace {

std::uint64_t Bits(double d) { return BitCast<std::uint64_t>(d); }

// Both generators side by side; Draw gives the x87 result and checks the
// portable one against it.
class TSideBySide {
 public:
  explicit TSideBySide(TRounding family) : X87(X87State), Portable(PortableState, family) {}
  void SetSeed(std::int32_t seed) {
    X87.SetSeed(seed);
    Portable.SetSeed(seed);
    Draws = 0;
  }
  std::int64_t Draw(std::int32_t scale, TAddOne addOne, const TCoefficients& coefficients) {
    ++Draws;
    const std::int64_t expected = X87.Draw(scale, addOne, coefficients);
    const std::int64_t got = Portable.Draw(scale, addOne, coefficients);
    if (got != expected || Bits(PortableState) != Bits(X87State)) {
      ADD_FAILURE() << "draw " << Draws << ": " << got << " for " << expected << ", State " << std::hexfloat
                    << PortableState << " for " << X87State;
      PortableState = X87State;  // report each seed's first parting only
    }
    return expected;
  }

 private:
  double X87State = 0.0;
  double PortableState = 0.0;
  TSineCosineGenerator X87;
  TPortableGenerator Portable;
  int Draws = 0;
};

struct TNoSink {
  void Load(TDrawTarget) {}
  void Drawn(TDrawTarget, std::int32_t, std::int32_t) {}
  void Letter(TDrawTarget, char, std::int32_t) {}
};

TEST(PortableGenerator, DrawsAsTheX87GeneratorWithThisProcessorsFamily) {
  const TProcessorTrial trial = TryProcessorRounding();
  if (!trial.Family) GTEST_SKIP() << "this processor's x87 unit rounds as no known family (quest-cli processor)";
  std::vector<std::int32_t> seeds;
  for (std::int32_t seed = -2000; seed <= 2000; ++seed) seeds.push_back(seed);
  // The first seeds whose variants the families draw differently.
  for (std::int32_t seed = -999999; seed <= -998000; ++seed) seeds.push_back(seed);
  for (std::int32_t seed = -999999; seed <= 16777215; seed += 4099) seeds.push_back(seed);
  TSideBySide generators(*trial.Family);
  TNoSink sink;
  for (std::int32_t seed : seeds) {
    SCOPED_TRACE(seed);
    generators.SetSeed(seed);
    RunDrawSequence(generators, sink);
    if (HasFailure()) break;
  }
}

}  // namespace
