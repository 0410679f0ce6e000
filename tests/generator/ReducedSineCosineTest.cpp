// The rule of ReducedSineCosine checked against MPFR: the argument reduced
// exactly with pi rounded to 66 bits, its sine and cosine rounded correctly
// to 64 bits by MPFR.
#include "generator/EmulatedSineCosine.h"

#include <gtest/gtest.h>
#include <mpfr.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "tests/generator/MpfrReference.h"

namespace {

// What the rule gives, computed with MPFR alone.
TSineCosine ReferenceSineCosine(double argument) {
  TMpfr halfPi(66);
  mpfr_set_str(*halfPi, "3.243F6A8885A308D3", 16, MPFR_RNDN);  // exact in 66 bits
  mpfr_div_2ui(*halfPi, *halfPi, 1, MPFR_RNDN);
  // 400 bits hold every quotient and remainder below 2^63 exactly enough:
  // the quotient is rounded to an integer, the remainder is exact.
  TMpfr x(400), quotient(400), reduced(400);
  mpfr_set_d(*x, argument, MPFR_RNDN);
  mpfr_div(*quotient, *x, *halfPi, MPFR_RNDN);
  mpfr_round(*quotient, *quotient);
  mpfr_mul(*reduced, *quotient, *halfPi, MPFR_RNDN);
  mpfr_sub(*reduced, *x, *reduced, MPFR_RNDN);
  const long quadrant = mpfr_get_si(*quotient, MPFR_RNDN) & 3;

  TMpfr sine(64), cosine(64), minusSine(64), minusCosine(64);
  mpfr_sin(*sine, *reduced, MPFR_RNDN);
  mpfr_cos(*cosine, *reduced, MPFR_RNDN);
  mpfr_neg(*minusSine, *sine, MPFR_RNDN);
  mpfr_neg(*minusCosine, *cosine, MPFR_RNDN);
  switch (quadrant) {
    case 0: return {ToExtended(*sine), ToExtended(*cosine)};
    case 1: return {ToExtended(*cosine), ToExtended(*minusSine)};
    case 2: return {ToExtended(*minusSine), ToExtended(*minusCosine)};
    default: return {ToExtended(*minusCosine), ToExtended(*sine)};
  }
}

// Counts the arguments where the rule and MPFR disagree, naming the first few.
void ExpectAgreement(const std::vector<double>& arguments) {
  int disagreements = 0;
  for (double a : arguments) {
    for (double x : {a, -a}) {
      const TSineCosine got = ReducedSineCosine(x);
      const TSineCosine expected = ReferenceSineCosine(x);
      if (got.Sine != expected.Sine || got.Cosine != expected.Cosine) {
        if (++disagreements <= 5) ADD_FAILURE() << "argument " << std::hexfloat << x;
      }
    }
  }
  EXPECT_EQ(disagreements, 0) << "of " << 2 * arguments.size() << " arguments";
}

TEST(ReducedSineCosine, AgreesWithMpfrOnEverySeventeenThousandthSeed) {
  std::vector<double> arguments;
  for (std::int32_t seed = -999999; seed <= 16777215; seed += 997) arguments.push_back(seed);
  for (std::int32_t seed : {1, 2, 3, 16777215, 16777214, 9999999, 4783117}) arguments.push_back(seed);
  ExpectAgreement(arguments);
}

TEST(ReducedSineCosine, AgreesWithMpfrOnStatesOfEveryRange) {
  // States a step gives (-122.4 to 359.1), those of the small coefficients,
  // and values near zero where only the short series is used.
  std::mt19937_64 random(20240501);
  std::vector<double> arguments;
  for (auto [low, high] :
       {std::pair{-123.0, 360.0}, std::pair{-12.5, 36.0}, std::pair{-0.8, 0.8}, std::pair{-0.004, 0.004}}) {
    std::uniform_real_distribution<double> in(low, high);
    for (int i = 0; i < 20000; ++i) arguments.push_back(in(random));
  }
  ExpectAgreement(arguments);
}

// The double nearest to multiple * pi66 / 4.
double NearestToQuarterPi(long multiple) {
  TMpfr x(200);
  mpfr_set_str(*x, "3.243F6A8885A308D3", 16, MPFR_RNDN);
  mpfr_mul_si(*x, *x, multiple, MPFR_RNDN);
  mpfr_div_2ui(*x, *x, 2, MPFR_RNDN);
  return mpfr_get_d(*x, MPFR_RNDN);
}

TEST(ReducedSineCosine, AgreesWithMpfrNearMultiplesOfQuarterPi) {
  // Next to even multiples of pi66/4 the reduced argument is smallest and
  // the reduction must be exact; at odd multiples the quadrant changes.
  std::vector<double> arguments;
  for (long multiple = 1; multiple <= 6000; ++multiple) {
    const double near = NearestToQuarterPi(multiple);
    arguments.push_back(near);
    arguments.push_back(std::nextafter(near, 0.0));
    arguments.push_back(std::nextafter(near, 1e300));
  }
  for (long multiple : {22000000L, 1L << 40, 1L << 60}) arguments.push_back(NearestToQuarterPi(multiple));
  // The bounds of the short series and of the grid.
  for (double x : {0x1p-8, 0x1.0000000000001p-8, 0x1.fffffffffffffp-9, 0.78125, 0.7890625}) arguments.push_back(x);
  ExpectAgreement(arguments);
}

TEST(ReducedSineCosine, AgreesWithMpfrOnLargeAndTinyArguments) {
  std::vector<double> arguments;
  for (int e = -1074; e <= 62; e += 7) {
    arguments.push_back(std::ldexp(1.0, e));
    arguments.push_back(std::ldexp(0x1.6a09e667f3bcdp0, e));
    arguments.push_back(std::nextafter(std::ldexp(1.0, e + 1), 0.0));
  }
  ExpectAgreement(arguments);
}

TEST(ReducedSineCosine, GivesTheExactValuesAtZeroAndZeroBeyondTheUnitsRange) {
  const TExtended zero{0x0000, 0};
  const TExtended minusZero{0x8000, 0};
  const TExtended one{0x3FFF, 0x8000000000000000};
  EXPECT_EQ(ReducedSineCosine(0.0).Sine, zero);
  EXPECT_EQ(ReducedSineCosine(0.0).Cosine, one);
  EXPECT_EQ(ReducedSineCosine(-0.0).Sine, minusZero);
  EXPECT_EQ(ReducedSineCosine(-0.0).Cosine, one);
  for (double x : {0x1p63, -0x1p63, 0x1p100}) {
    EXPECT_EQ(ReducedSineCosine(x).Sine, zero) << x;
    EXPECT_EQ(ReducedSineCosine(x).Cosine, zero) << x;
  }
}

}  // namespace
