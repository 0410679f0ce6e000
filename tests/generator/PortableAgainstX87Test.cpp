// The portable generator against the x87 one on this processor, draw for
// draw. The correction table was made on one processor family (README.md);
// on an x87 unit whose FSIN or FCOS rounds differently elsewhere, this test
// shows where the two builds part.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "generator/DrawSequence.h"
#include "generator/PortableGenerator.h"
#include "generator/SineCosineGenerator.h"

namespace {

std::uint64_t Bits(double d) { return std::bit_cast<std::uint64_t>(d); }

// Both generators side by side; Draw gives the x87 result and checks the
// portable one against it.
class TSideBySide {
 public:
  TSideBySide() : X87(X87State), Portable(PortableState) {}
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
      ADD_FAILURE() << "draw " << Draws << ": " << got << " for " << expected << ", State "
                    << std::hexfloat << PortableState << " for " << X87State;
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

TEST(PortableGenerator, DrawsAsTheX87GeneratorOnThisProcessor) {
  std::vector<std::int32_t> seeds;
  for (std::int32_t seed = -2000; seed <= 2000; ++seed) seeds.push_back(seed);
  for (std::int32_t seed = -999999; seed <= 16777215; seed += 4099) seeds.push_back(seed);
  TSideBySide generators;
  TNoSink sink;
  for (std::int32_t seed : seeds) {
    SCOPED_TRACE(seed);
    generators.SetSeed(seed);
    RunDrawSequence(generators, sink);
    if (HasFailure()) break;
  }
}

}  // namespace
