#include "generator/SineCosineGenerator.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/generator/WorkedExamplesSuite.h"
#include "generator/BitCast.h"

namespace {

std::uint16_t ControlWord() {
  std::uint16_t word;
  asm volatile("fnstcw %0" : "=m"(word));
  return word;
}

void SetControlWord(std::uint16_t word) { asm volatile("fldcw %0" : : "m"(word) : "memory"); }

constexpr std::uint16_t kExtendedNearest = 0x037F;
constexpr std::uint16_t kDoubleNearest = 0x027F;  // 53-bit significand
constexpr std::uint16_t kSingleNearest = 0x007F;  // 24-bit significand
constexpr std::uint16_t kExtendedChop = 0x0F7F;   // rounding toward zero

// The step written out as x87 instructions, apart from the code under test,
// with the control word given: S, then sin S * c1, cos S * cos S * c2 added
// to it, then cos S * c3 added, and one store to double. Arguments stay
// below 2^63 here, so FSIN and FCOS never refuse one.
double ReferenceStep(double state, const TCoefficients& c, std::uint16_t controlWord = kExtendedNearest) {
  double next;
  std::uint16_t saved;
  asm volatile(
      "fnstcw %[saved]\n\t"
      "fldcw %[cw]\n\t"
      "fldl %[s]\n\t"           // S
      "fld %%st(0)\n\t"         // S S
      "fsin\n\t"                // sin S, S
      "fmuls %[c1]\n\t"         // a, S
      "fld %%st(1)\n\t"         // S, a, S
      "fcos\n\t"                // cos S, a, S
      "fmul %%st(0), %%st\n\t"  // cos S * cos S, a, S
      "fmuls %[c2]\n\t"         // b, a, S
      "faddp\n\t"               // b + a, S
      "fxch\n\t"                // S, a
      "fcos\n\t"                // cos S, a
      "fmuls %[c3]\n\t"         // d, a
      "faddp\n\t"               // d + a
      "fstpl %[next]\n\t"       // rounded to double once
      "fldcw %[saved]"
      : [next] "=m"(next), [saved] "=m"(saved)
      : [s] "m"(state), [cw] "m"(controlWord), [c1] "m"(c.Sine), [c2] "m"(c.SquaredCosine), [c3] "m"(c.Cosine)
      : "st", "st(1)", "st(2)", "memory");
  return next;
}

// A draw after the step, written out likewise: |sin State * k| (+ 1),
// truncated by a store with rounding toward zero.
std::int64_t ReferenceDraw(double state, std::int32_t scale, bool addOne) {
  std::int64_t result;
  std::uint16_t saved;
  const std::uint16_t nearest = kExtendedNearest;
  const std::uint16_t chop = kExtendedChop;
  const std::int32_t one = addOne ? 1 : 0;
  asm volatile(
      "fnstcw %[saved]\n\t"
      "fldcw %[nearest]\n\t"
      "fldl %[s]\n\t"
      "fsin\n\t"
      "fimull %[k]\n\t"
      "fabs\n\t"
      "fiaddl %[one]\n\t"
      "fldcw %[chop]\n\t"
      "fistpll %[result]\n\t"
      "fldcw %[saved]"
      : [result] "=m"(result), [saved] "=m"(saved)
      : [s] "m"(state), [k] "m"(scale), [one] "m"(one), [nearest] "m"(nearest), [chop] "m"(chop)
      : "st", "memory");
  return result;
}

std::uint64_t Bits(double d) { return BitCast<std::uint64_t>(d); }

struct TDrawStep {
  std::int32_t Scale;
  TAddOne AddOne;
  TCoefficients Coefficients;
};

// The draws of one whole variant, in order: scales, AddOne and the small
// coefficients of the last one.
std::vector<TDrawStep> VariantDraws() {
  std::vector<TDrawStep> draws;
  auto add = [&](int count, std::int32_t scale, TAddOne addOne = TAddOne::No, TCoefficients c = StandardCoefficients) {
    for (int i = 0; i < count; ++i) draws.push_back({scale, addOne, c});
  };
  add(16, 500, TAddOne::Yes);
  add(7, 255);
  add(12, 18);
  add(25, 337);
  for (std::int32_t k : {5, 10, 20, 17, 100, 300, 155}) add(1, k);
  add(2, 4);
  add(1, 6, TAddOne::No, SmallCoefficients);
  return draws;
}

void ExpectSeed23Draws() {
  double state = 0.0;
  TSineCosineGenerator generator(state);
  generator.SetSeed(23);
  for (const TSeed23Draw& expected : kSeed23) {
    EXPECT_EQ(generator.Draw(500, TAddOne::Yes), expected.Result);
    EXPECT_EQ(Bits(state), Bits(expected.State)) << state;
  }
}

TEST(SineCosineGenerator, WorksInExtendedPrecisionWhateverTheCallersControlWord) {
  for (std::uint16_t callers : {kDoubleNearest, kSingleNearest, kExtendedChop}) {
    SCOPED_TRACE(callers);
    // The caller's setting would change the sequence if it were used.
    double reference = 23.0;
    bool departs = false;
    for (const TSeed23Draw& expected : kSeed23) {
      reference = ReferenceStep(reference, StandardCoefficients, callers);
      departs = departs || Bits(reference) != Bits(expected.State);
    }
    ASSERT_TRUE(departs);

    SetControlWord(callers);
    ExpectSeed23Draws();
    const std::uint16_t after = ControlWord();
    SetControlWord(kExtendedNearest);
    EXPECT_EQ(after, callers);
  }
}

TEST(SineCosineGenerator, FollowsTheInstructionSequenceBitForBit) {
  std::vector<std::int32_t> seeds;
  for (std::int32_t seed = -300; seed <= 300; ++seed) seeds.push_back(seed);
  for (std::int32_t seed = 100000; seed <= 16777215; seed += 65537) seeds.push_back(seed);
  for (std::int32_t seed : {4783117, 9999999, 16777215, -999999, INT32_MAX, INT32_MIN}) seeds.push_back(seed);
  const std::vector<TDrawStep> draws = VariantDraws();

  for (std::int32_t seed : seeds) {
    SCOPED_TRACE(seed);
    double state = 0.0;
    TSineCosineGenerator generator(state);
    generator.SetSeed(seed);
    double reference = seed;
    for (std::size_t i = 0; i < draws.size(); ++i) {
      const TDrawStep& d = draws[i];
      const std::int64_t result = generator.Draw(d.Scale, d.AddOne, d.Coefficients);
      reference = ReferenceStep(reference, d.Coefficients);
      ASSERT_EQ(Bits(state), Bits(reference)) << "draw " << i + 1;
      ASSERT_EQ(result, ReferenceDraw(reference, d.Scale, d.AddOne == TAddOne::Yes)) << "draw " << i + 1;
    }
  }
}

TEST(SineCosineGenerator, NextStateFollowsTheInstructionSequenceBitForBit) {
  for (const TCoefficients& c : {StandardCoefficients, SmallCoefficients}) {
    for (double start : {-122.0, -0.75, 1e-300, 3.141592653589793, 358.9, 1e18}) {
      SCOPED_TRACE(start);
      double state = start;
      TSineCosineGenerator(state).NextState(c);
      EXPECT_EQ(Bits(state), Bits(ReferenceStep(start, c)));
    }
  }
}

INSTANTIATE_TYPED_TEST_SUITE_P(X87, WorkedExamples, TSineCosineGenerator);

}  // namespace
