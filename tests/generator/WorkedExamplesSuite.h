// The tests every generator on a caller's State must pass with the worked
// examples. A generator's test file instantiates them:
//   INSTANTIATE_TYPED_TEST_SUITE_P(X87, WorkedExamples, TSineCosineGenerator);
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "tests/generator/WorkedExamples.h"
#include "generator/BitCast.h"

// Holds no state of its own: each test makes a State and hands it to the generator, which changes
// it in place.
template <class TGenerator>
class WorkedExamples : public ::testing::Test {};

TYPED_TEST_SUITE_P(WorkedExamples);

TYPED_TEST_P(WorkedExamples, SetSeedTakesTheSeedExactly) {
  for (std::int32_t seed : {0, 23, -5, 9999999, INT32_MAX, INT32_MIN}) {
    // Starts at a value no seed has, so that seed 0 must really be written.
    double state = 0.5;
    TypeParam(state).SetSeed(seed);
    EXPECT_EQ(state, static_cast<double>(seed)) << seed;
  }
}

TYPED_TEST_P(WorkedExamples, StepsFromZeroToTheWholeWeights) {
  for (const TFirstDraw& c : kDrawsFromZero) {
    SCOPED_TRACE(c.Scale);
    double state = 0.0;
    TypeParam(state).NextState(c.Coefficients);
    EXPECT_EQ(state, c.State);
  }
}

TYPED_TEST_P(WorkedExamples, DrawsFromZero) {
  for (const TFirstDraw& c : kDrawsFromZero) {
    SCOPED_TRACE(c.Scale);
    double state = 0.0;
    TypeParam generator(state);
    generator.SetSeed(0);
    // sin 350 is about -0.9589, so the first case gives 479.46 + 1, truncated to 480.
    EXPECT_EQ(generator.Draw(c.Scale, c.AddOne, c.Coefficients), c.Result);
    EXPECT_EQ(state, c.State);
  }
}

TYPED_TEST_P(WorkedExamples, DrawsTheSequenceOfSeed23) {
  double state = 0.0;
  TypeParam generator(state);
  generator.SetSeed(23);
  for (const TSeed23Draw& expected : kSeed23) {
    EXPECT_EQ(generator.Draw(500, TAddOne::Yes), expected.Result);
    // Compared as bits, because == would also take 0.0 for -0.0.
    EXPECT_EQ(BitCast<std::uint64_t>(state), BitCast<std::uint64_t>(expected.State)) << state;
  }
}

TYPED_TEST_P(WorkedExamples, ADiscardedDrawStillMovesTheState) {
  double state = 0.0;
  TypeParam generator(state);
  generator.SetSeed(23);
  generator.Draw(255);  // rejected by the caller, whatever its scale
  // Getting the second result, 444, shows that the discarded call moved the state by exactly one
  // step and that its scale left no trace there.
  EXPECT_EQ(generator.Draw(500, TAddOne::Yes), kSeed23[1].Result);
  EXPECT_EQ(state, kSeed23[1].State);
}

TYPED_TEST_P(WorkedExamples, TakesZeroForAnArgumentTheProcessorRefuses) {
  // |S| >= 2^63: FSIN and FCOS refuse it, so the step is 0 + 0 + 0.
  for (double start : {0x1p63, -0x1p70}) {
    double state = start;
    TypeParam generator(state);
    // The step comes before the draw, so the draw already works from State 0: |sin 0| * 500 + 1 =
    // 1.
    EXPECT_EQ(generator.Draw(500, TAddOne::Yes), 1);
    EXPECT_EQ(state, 0.0);
  }
}

// gtest needs each TYPED_TEST_P of the suite named here, so a new test must be added to this list
// too.
REGISTER_TYPED_TEST_SUITE_P(WorkedExamples, SetSeedTakesTheSeedExactly, StepsFromZeroToTheWholeWeights, DrawsFromZero,
                            DrawsTheSequenceOfSeed23, ADiscardedDrawStillMovesTheState,
                            TakesZeroForAnArgumentTheProcessorRefuses);
