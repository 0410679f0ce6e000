#include "generator/PortableGenerator.h"
#include "tests/generator/VariantFixtures.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "generator/DrawSequence.h"
#include "tests/generator/WorkedExamplesSuite.h"
#include "generator/BitCast.h"

namespace {

std::uint64_t Bits(double d) { return BitCast<std::uint64_t>(d); }

INSTANTIATE_TYPED_TEST_SUITE_P(Portable, WorkedExamples, TPortableGenerator);

TEST(PortableGenerator, FollowsAStateChangedBehindItsBack) {
  // The generator keeps the sine of the last State; a State set from
  // outside between draws must not meet a kept value.
  double state = 0.0;
  TPortableGenerator generator(state);
  generator.SetSeed(23);
  generator.Draw(500, TAddOne::Yes);
  state = kSeed23[2].State;
  EXPECT_EQ(generator.Draw(500, TAddOne::Yes), kSeed23[3].Result);
  EXPECT_EQ(state, kSeed23[3].State);
  generator.SetSeed(23);
  EXPECT_EQ(generator.Draw(500, TAddOne::Yes), kSeed23[0].Result);
}

TEST(PortableGenerator, TwoGeneratorsSeededAlikeDrawAlike) {
  double a = 0.0;
  double b = 0.0;
  TPortableGenerator first(a);
  TPortableGenerator second(b);
  first.SetSeed(4783117);
  second.SetSeed(4783117);
  for (int i = 0; i < 100; ++i) {
    ASSERT_EQ(first.Draw(337), second.Draw(337)) << i;
    ASSERT_EQ(Bits(a), Bits(b)) << i;
  }
}

// Records every drawn integer as the generator returns it.
class TRecordingGenerator {
 public:
  explicit TRecordingGenerator(double& state) : Generator(state) {}
  std::int64_t Draw(std::int32_t scale, TAddOne addOne, const TCoefficients& coefficients) {
    Draws.push_back(Generator.Draw(scale, addOne, coefficients));
    return Draws.back();
  }
  TPortableGenerator Generator;
  std::vector<std::int64_t> Draws;
};

struct TNoSink {
  void Load(TDrawTarget) {}
  void Drawn(TDrawTarget, std::int32_t, std::int32_t) {}
  void Letter(TDrawTarget, char, std::int32_t) {}
};

TEST(PortableGenerator, DrawsWholeVariantsAsTheX87GeneratorDid) {
  const std::vector<TVariantFixture> fixtures = ReadVariantFixtures();
  ASSERT_GE(fixtures.size(), 20u);
  for (const TVariantFixture& f : fixtures) {
    SCOPED_TRACE(f.Seed);
    double state = 0.0;
    TRecordingGenerator generator(state);
    generator.Generator.SetSeed(f.Seed);
    TNoSink sink;
    RunDrawSequence(generator, sink);
    EXPECT_EQ(generator.Draws, f.Draws);
    EXPECT_EQ(Bits(state), f.LastState);
  }
}

TExtended Negated(TExtended x) {
  x.SignExponent ^= 0x8000;
  return x;
}

// A double in (-1, 1) as an extended value with all 64 bits of its
// significand in use, as FSIN and FCOS give them.
TExtended RandomUnitValue(std::mt19937_64& random) {
  TExtended x = ExtendedFromDouble(std::uniform_real_distribution<double>(-1.0, 1.0)(random));
  if (x.Significand != 0) x.Significand |= random() & 0x7FF;
  return x;
}

// The step's formula before its last rounding, to aim the sweeps below.
TExtended Formula(TExtended sine, TExtended cosine, const TDrawConstants& k) {
  const TExtended a =
      ExtendedAdd(ExtendedMultiply(ExtendedMultiply(cosine, cosine), k.SquaredCosine), ExtendedMultiply(sine, k.Sine));
  return ExtendedAdd(ExtendedMultiply(cosine, k.Cosine), a);
}

constexpr TCoefficients kBothCoefficients[] = {StandardCoefficients, SmallCoefficients};

// x and its two neighbours.
std::array<TExtended, 3> WithNeighbours(TExtended x) { return {ExtendedNextDown(x), x, ExtendedNextUp(x)}; }

// An approximation of sin r and cos r as the fast path gives one, for sine
// and cosine values: magnitudes in units of 2^-127, here |sine| plus
// quarter units of its last place and |cosine| as it is.
TFastSineCosine ApproximationOf(const TSineCosine& sc, int quarters) {
  const auto inUnits = [](TExtended x) {
    const int exponent = (x.SignExponent & 0x7FFF) - 16383;
    return static_cast<unsigned __int128>(x.Significand) << (exponent + 64);
  };
  TFastSineCosine fast;
  const int sineExponent = (sc.Sine.SignExponent & 0x7FFF) - 16383;
  // A quarter of the last place, 2^(e - 63) 2^127 / 4.
  fast.Sine = inUnits(sc.Sine) + (static_cast<unsigned __int128>(quarters) << (sineExponent + 62));
  fast.Cosine = inUnits(sc.Cosine);
  // A negative cosine is cos r in the third quadrant: sin x = -sin r too.
  const bool cosineNegative = (sc.Cosine.SignExponent & 0x8000) != 0;
  fast.ReducedNegative = ((sc.Sine.SignExponent & 0x8000) != 0) != cosineNegative;
  fast.Quadrant = cosineNegative ? 2 : 0;
  return fast;
}

// The family's values lie within a unit in the last place of the rule's
// (the true values rounded): from an approximation the short way gives
// what all nine pairs give, or nothing. true when it gave a State.
bool ExpectStepOfEveryNeighbour(const TFastSineCosine& approximation, const TSineCosine& rule,
                                const TDrawConstants& constants) {
  const auto fast = FastStepFromApproximation(approximation, constants);
  if (!fast) return false;
  for (const TExtended& sine : WithNeighbours(rule.Sine)) {
    for (const TExtended& cosine : WithNeighbours(rule.Cosine)) {
      EXPECT_EQ(Bits(*fast), Bits(ExtendedStepFromSineCosine({sine, cosine}, constants)));
    }
  }
  return true;
}

// The same for the draw.
bool ExpectDrawOfEveryNeighbour(const TFastSineCosine& approximation, const TExtended& ruleSine,
                                const TDrawConstants& constants, TAddOne addOne) {
  const auto fast = FastDrawFromApproximation(approximation, constants, addOne);
  if (!fast) return false;
  for (const TExtended& sine : WithNeighbours(ruleSine)) {
    EXPECT_EQ(*fast, ExtendedDrawFromSine(sine, constants, addOne));
  }
  return true;
}

TEST(PortableStep, ShortWayGivesTheLongWaysStateOrNothingAcrossRoundingBoundaries) {
  // The sine is moved so that the formula lands on a midpoint between two
  // doubles, then swept across it unit by unit of its last place: the
  // short way must give the long way's State or refuse, and near the
  // midpoint it must refuse; with neighbours, the State of all nine.
  std::mt19937_64 random(20261215);
  for (const TCoefficients& coefficients : kBothCoefficients) {
    const TDrawConstants constants = ExtendedDrawConstants(coefficients, 1);
    int shortWays = 0;
    int longWays = 0;
    int neighbourWays = 0;
    for (int i = 0; i < 300; ++i) {
      const TExtended cosine = RandomUnitValue(random);
      TExtended sine = RandomUnitValue(random);
      const TExtended r = Formula(sine, cosine, constants);
      const double d = ExtendedToDouble(r);
      const bool above = (ExtendedAdd(r, Negated(ExtendedFromDouble(d))).SignExponent & 0x8000) == 0;
      const double neighbour = std::nextafter(d, above ? 1e9 : -1e9);
      const TExtended midpoint =
          ExtendedMultiply(ExtendedAdd(ExtendedFromDouble(d), ExtendedFromDouble(neighbour)), ExtendedFromDouble(0.5));
      const double move = ExtendedToDouble(ExtendedAdd(midpoint, Negated(r))) / coefficients.Sine;
      sine = ExtendedAdd(sine, ExtendedFromDouble(move));
      if (sine.Significand == 0 || (sine.SignExponent & 0x7FFF) >= 16383) continue;
      for (int j = 0; j < 512; ++j) sine = ExtendedNextDown(sine);
      for (int j = 0; j < 1024; ++j, sine = ExtendedNextUp(sine)) {
        const double expected = ExtendedStepFromSineCosine({sine, cosine}, constants);
        if (const auto fast = FastStepFromSineCosine({sine, cosine}, constants)) {
          ++shortWays;
          ASSERT_EQ(Bits(*fast), Bits(expected)) << i << " " << j;
        } else {
          ++longWays;
        }
        // As an approximation a quarter of a unit either side too: it
        // rounds to the same sine.
        for (const int quarters : {-1, 0, 1}) {
          const TFastSineCosine approximation = ApproximationOf({sine, cosine}, quarters);
          if (ExpectStepOfEveryNeighbour(approximation, {sine, cosine}, constants)) ++neighbourWays;
        }
      }
      if (HasFailure()) return;
    }
    EXPECT_GT(longWays, 1000);
    EXPECT_GT(shortWays, longWays);
    EXPECT_GT(neighbourWays, 0);
    EXPECT_LT(neighbourWays, shortWays * 3);
  }
}

TEST(PortableStep, ShortWayTakesNearlyEveryStepAndAgreesWithTheLongWay) {
  std::mt19937_64 random(15122026);
  for (const TCoefficients& coefficients : kBothCoefficients) {
    const TDrawConstants constants = ExtendedDrawConstants(coefficients, 1);
    int shortWays = 0;
    constexpr int kCount = 300000;
    for (int i = 0; i < kCount; ++i) {
      TSineCosine sc{RandomUnitValue(random), RandomUnitValue(random)};
      // Now and then a small value (below 2^-18 the short way refuses), a
      // zero or exactly one.
      switch (i % 64) {
        case 0:
          sc.Sine.SignExponent = static_cast<std::uint16_t>((sc.Sine.SignExponent & 0x8000) | (16383 - 1 - i % 40));
          break;
        case 1:
          sc.Cosine.SignExponent = static_cast<std::uint16_t>((sc.Cosine.SignExponent & 0x8000) | (16383 - 1 - i % 40));
          break;
        case 2: sc.Sine = ExtendedFromInteger(i % 128 < 64 ? 1 : -1); break;
        case 3: sc.Cosine = ExtendedFromInteger(0); break;
        default: break;
      }
      const double expected = ExtendedStepFromSineCosine(sc, constants);
      if (const auto fast = FastStepFromSineCosine(sc, constants)) {
        ++shortWays;
        ASSERT_EQ(Bits(*fast), Bits(expected)) << i;
      }
    }
    EXPECT_GT(shortWays, kCount * 9 / 10);
  }
}

TEST(PortableStep, FromTheRulesApproximationGivesTheStateOfEveryNeighbourOrNothing) {
  // States over the generator's range and seeds, every quadrant: where the
  // short way gives a State, all nine neighbours of the rule's values give
  // it, and the integer of the draw likewise.
  std::mt19937_64 random(2026121501);
  for (const TCoefficients& coefficients : kBothCoefficients) {
    const TDrawConstants constants = ExtendedDrawConstants(coefficients, 500);
    int steps = 0;
    int draws = 0;
    constexpr int kCount = 100000;
    for (int i = 0; i < kCount; ++i) {
      const double x = i % 8 == 0 ? static_cast<double>(static_cast<std::int32_t>(random() % 17777216) - 999999)
                                  : std::uniform_real_distribution<double>(-122.5, 359.2)(random);
      const auto approximation = FastSineCosineApproximation(x);
      if (!approximation) continue;
      const TSineCosine rule = ReducedSineCosine(x);
      if (ExpectStepOfEveryNeighbour(*approximation, rule, constants)) ++steps;
      if (ExpectDrawOfEveryNeighbour(*approximation, rule.Sine, constants, i % 2 == 0 ? TAddOne::Yes : TAddOne::No)) {
        ++draws;
      }
      ASSERT_FALSE(HasFailure()) << x;
    }
    EXPECT_GT(steps, kCount * 9 / 10);
    EXPECT_GT(draws, kCount * 99 / 100);
  }
}

TEST(PortableStep, CoefficientsThatAreNotSmallWholeNumbersTakeTheLongWay) {
  const TSineCosine sc{ExtendedFromDouble(0.25), ExtendedFromDouble(0.5)};
  for (const TCoefficients coefficients :
       {TCoefficients{100.5f, 200.0f, 150.0f}, TCoefficients{100.0f, 0.0f, 150.0f},
        TCoefficients{100.0f, 200.0f, -150.0f}, TCoefficients{8192.0f, 1.0f, 1.0f}}) {
    const TDrawConstants constants = ExtendedDrawConstants(coefficients, 1);
    EXPECT_FALSE(FastStepFromSineCosine(sc, constants));
    EXPECT_EQ(StepFromSineCosine(sc, constants), ExtendedStepFromSineCosine(sc, constants));
  }
}

TEST(PortableDraw, RoundingsThatCarryToTheNextWholeNumberTakeTheLongWay) {
  // sine = 0xAAAAAAAAAAAAAAAA 2^-65, just below 1/3: 3 sine = 1 - 2^-64 is
  // exact, truncated 0; plus one, 2 - 2^-64 is a tie between 2 - 2^-63
  // (odd) and 2 (even) and goes to 2.
  const TExtended sine{16383 - 2, 0xAAAAAAAAAAAAAAAAu};
  const TDrawConstants constants = ExtendedDrawConstants(StandardCoefficients, 3);
  EXPECT_EQ(DrawFromSine(sine, constants, TAddOne::No), 0);
  EXPECT_EQ(DrawFromSine(sine, constants, TAddOne::Yes), 2);
  EXPECT_FALSE(FastDrawFromSine(sine, constants, TAddOne::Yes));
  EXPECT_EQ(DrawFromSine(Negated(sine), ExtendedDrawConstants(StandardCoefficients, -3), TAddOne::Yes), 2);
}

TEST(PortableDraw, ShortWayGivesTheLongWaysIntegerOrNothingAcrossWholeNumbers) {
  // sine near n / scale, swept unit by unit across it.
  std::mt19937_64 random(31122026);
  int shortWays = 0;
  int longWays = 0;
  for (const std::int32_t scale : {1, 3, 7, 90, 100, 500, 65537, -1000, 2147483647}) {
    const TDrawConstants constants = ExtendedDrawConstants(StandardCoefficients, scale);
    const auto magnitude = static_cast<std::uint64_t>(std::abs(static_cast<std::int64_t>(scale)));
    for (int i = 0; i < 20; ++i) {
      const double whole = static_cast<double>(1 + random() % magnitude);
      TExtended sine = ExtendedFromDouble((i % 2 == 0 ? 1 : -1) * whole / static_cast<double>(magnitude));
      for (int j = 0; j < 256; ++j) sine = ExtendedNextDown(sine);
      for (int j = 0; j < 512; ++j, sine = ExtendedNextUp(sine)) {
        for (const TAddOne addOne : {TAddOne::No, TAddOne::Yes}) {
          const std::int64_t expected = ExtendedDrawFromSine(sine, constants, addOne);
          if (const auto fast = FastDrawFromSine(sine, constants, addOne)) {
            ++shortWays;
            ASSERT_EQ(*fast, expected) << scale << " " << i << " " << j;
          } else {
            ++longWays;
          }
          for (const int quarters : {-1, 0, 1}) {
            const TFastSineCosine approximation =
                ApproximationOf({ExtendedAbs(sine), ExtendedFromInteger(1)}, quarters);
            ExpectDrawOfEveryNeighbour(approximation, sine, constants, addOne);
            ASSERT_FALSE(HasFailure()) << scale << " " << i << " " << j;
          }
        }
      }
    }
  }
  EXPECT_GT(longWays, 100);
  EXPECT_GT(shortWays, longWays);
}

}  // namespace
