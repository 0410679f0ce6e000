#include "generator/PairedSineCosineGenerator.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

#include "generator/DrawnVariant.h"
#include "tests/generator/WorkedExamples.h"
#include "generator/BitCast.h"

namespace {

// Seeds across the whole code space and beyond it, with the worked examples.
std::vector<std::int32_t> SpreadSeeds() {
  std::vector<std::int32_t> seeds = {
      0, 23, -5, 1, -1, 16777215, -999999, 9999999, 4783117, 2147483647, -2147483647 - 1};
  for (std::int64_t seed = -999999; seed <= 16777215; seed += 9973) seeds.push_back(static_cast<std::int32_t>(seed));
  return seeds;
}

// The fast generator is held against the x87 one draw by draw: the same
// drawn integer and the same State, bit for bit, through a variant's worth
// of draws of every scale the sequence uses.
TEST(PairedSineCosineGenerator, DrawsWhatTheX87GeneratorDraws) {
  const std::int32_t scales[] = {500, 255, 18, 337, 5, 10, 20, 17, 100, 300, 155, 4, 6};
  for (const std::int32_t seed : SpreadSeeds()) {
    SCOPED_TRACE(seed);
    double state = 0;
    TSineCosineGenerator defining(state);
    TPairedSineCosineGenerator paired;
    defining.SetSeed(seed);
    paired.SetSeed(seed);
    for (int i = 0; i < 75; ++i) {
      const std::int32_t scale = scales[i % std::size(scales)];
      const TAddOne addOne = i % 3 == 0 ? TAddOne::Yes : TAddOne::No;
      const TCoefficients& coefficients = i % 11 == 10 ? SmallCoefficients : StandardCoefficients;
      ASSERT_EQ(paired.Draw(scale, addOne, coefficients), defining.Draw(scale, addOne, coefficients)) << i;
      ASSERT_EQ(BitCast<std::uint64_t>(paired.CurrentState()), BitCast<std::uint64_t>(state)) << i;
    }
  }
}

TEST(PairedSineCosineGenerator, MeetsTheWorkedExamples) {
  TPairedSineCosineGenerator g;
  for (const TFirstDraw& c : kDrawsFromZero) {
    SCOPED_TRACE(c.Scale);
    g.SetSeed(0);
    EXPECT_EQ(g.Draw(c.Scale, c.AddOne, c.Coefficients), c.Result);
    EXPECT_EQ(g.CurrentState(), c.State);
  }
  g.SetSeed(23);
  for (const TSeed23Draw& expected : kSeed23) {
    EXPECT_EQ(g.Draw(500, TAddOne::Yes), expected.Result);
    EXPECT_EQ(BitCast<std::uint64_t>(g.CurrentState()), BitCast<std::uint64_t>(expected.State));
  }
}

// Two seeds drawn side by side in two lanes come out as each alone, letter
// redraws included, also when the lanes redraw a different number of times.
TEST(PairedSineCosineLanes, DrawEachSeedAsAlone) {
  TPairedSineCosineLanes<2> lanes;
  const std::int32_t pairs[][2] = {{23, 7010541}, {3180098, -999999}, {0, 0}, {16777215, 11259375}};
  for (const auto& pair : pairs) {
    SCOPED_TRACE(std::to_string(pair[0]) + " " + std::to_string(pair[1]));
    TDrawnVariant a, b;
    TDrawnVariant* const into[2] = {&a, &b};
    DrawSeedsInLanes(lanes, pair, into);
    for (const auto& [variant, seed] : {std::pair{&a, pair[0]}, std::pair{&b, pair[1]}}) {
      double state = 0;
      TSineCosineGenerator x87(state);
      TDrawnVariant alone;
      DrawSeed(x87, seed, alone);
      EXPECT_TRUE(SameVariant(*variant, alone)) << seed;
      EXPECT_EQ(variant->LetterRedraws1, alone.LetterRedraws1) << seed;
      EXPECT_EQ(variant->LetterRedraws2, alone.LetterRedraws2) << seed;
    }
  }
}

TEST(X87, FsincosGivesZerosBeyondItsRange) {
  X87::TControlWordGuard guard;
  long double sine = 1, cosine = 1;
  X87::SinCos(std::ldexp(1.0L, 63), sine, cosine);
  EXPECT_EQ(sine, 0.0L);
  EXPECT_EQ(cosine, 0.0L);
  // The x87 stack is as it was: ordinary arithmetic still comes out right.
  volatile long double a = 3.0L;
  EXPECT_EQ(a * 2.0L + 1.0L, 7.0L);
}

TEST(X87, TruncatesTowardZeroWithoutTheControlWord) {
  X87::TControlWordGuard guard;
  struct TCase {
    long double Value;
    std::int64_t Expected;
  };
  const TCase cases[] = {
      {0.0L, 0},
      {0.5L, 0},
      {1.0L, 1},
      {1.5L, 1},
      {2.5L, 2},
      {2.75L, 2},
      {499.999L, 499},
      {500.5L, 500},
      {501.0L, 501},
      {std::nextafter(5.0L, 0.0L), 4},
      {std::nextafter(5.0L, 6.0L), 5},
  };
  for (const TCase& c : cases) EXPECT_EQ(X87::TruncateNonNegative(c.Value), c.Expected) << static_cast<double>(c.Value);
}

}  // namespace
