// The fast path of ReducedSineCosine checked against MPFR and against the
// exact path: its approximation stays within its error bound of the true
// sine and cosine, and where it rounds it gives MPFR's correctly rounded
// values and the exact path's, bit for bit, over the arguments the generator
// meets: States of a step, seeds, every argument of both correction tables
// and every argument of the seeds -999999..999999 where the generator took
// the exact path.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <optional>
#include <random>
#include <vector>

#include "generator/BitCast.h"
#include "generator/EmulatedSineCosine.h"
#include "generator/SineCosineCorrections.h"
#include "tests/generator/FastPathFallbacks.h"
#include "tests/generator/MpfrReference.h"

namespace {

// The rule computed by MPFR alone for |x| < 2^24, with numbers kept from one
// argument to the next: the argument reduced with the 66-bit pi in 200 bits
// (the quotient below 2^24, the remainder exact), then its sine and cosine.
class TReference {
 public:
  TReference() {
    mpfr_set_str(*HalfPi, "3.243F6A8885A308D3", 16, MPFR_RNDN);  // exact in 66 bits
    mpfr_div_2ui(*HalfPi, *HalfPi, 1, MPFR_RNDN);
  }

  // r = x - quadrant pi66/2 with quadrant the nearest integer: the quadrant mod 4.
  long Reduce(double x) {
    mpfr_set_d(*X, x, MPFR_RNDN);
    mpfr_div(*Quotient, *X, *HalfPi, MPFR_RNDN);
    mpfr_round(*Quotient, *Quotient);
    mpfr_mul(*Reduced, *Quotient, *HalfPi, MPFR_RNDN);
    mpfr_sub(*Reduced, *X, *Reduced, MPFR_RNDN);
    return mpfr_get_si(*Quotient, MPFR_RNDN) & 3;
  }

  // The rule's values: sin and cos of r rounded to 64 bits, then moved to
  // the quadrant.
  TSineCosine Rounded(double x) {
    const long quadrant = Reduce(x);
    mpfr_sin_cos(*Sine, *Cosine, *Reduced, MPFR_RNDN);
    const TExtended s = ToExtended(*Sine);
    const TExtended c = ToExtended(*Cosine);
    const auto negate = [](TExtended v) {
      v.SignExponent ^= 0x8000;
      return v;
    };
    switch (quadrant) {
      case 0: return {s, c};
      case 1: return {c, negate(s)};
      case 2: return {negate(s), negate(c)};
      default: return {negate(c), s};
    }
  }

  // How far the fast approximation lies from sin |r| and cos |r|, in units
  // of 2^-127; false where its sign of r or its quadrant is not the rule's.
  bool Distances(double x, const TFastSineCosine& fast, double& sineDistance, double& cosineDistance) {
    const long quadrant = Reduce(x);
    if (static_cast<long>(fast.Quadrant & 3) != quadrant) return false;
    if (mpfr_sgn(*Reduced) != 0 && (mpfr_sgn(*Reduced) < 0) != fast.ReducedNegative) return false;
    mpfr_abs(*Reduced, *Reduced, MPFR_RNDN);
    mpfr_sin_cos(*WideSine, *WideCosine, *Reduced, MPFR_RNDN);
    sineDistance = Distance(fast.Sine, *WideSine);
    cosineDistance = Distance(fast.Cosine, *WideCosine);
    return true;
  }

 private:
  double Distance(unsigned __int128 approximation, mpfr_ptr exact) {
    mpfr_set_uj_2exp(*Wide, static_cast<std::uint64_t>(approximation >> 64), 64, MPFR_RNDN);
    mpfr_set_uj(*Low, static_cast<std::uint64_t>(approximation), MPFR_RNDN);
    mpfr_add(*Wide, *Wide, *Low, MPFR_RNDN);  // exact in 256 bits
    mpfr_mul_2ui(*Low, exact, 127, MPFR_RNDN);
    mpfr_sub(*Wide, *Wide, *Low, MPFR_RNDN);
    return std::fabs(mpfr_get_d(*Wide, MPFR_RNDN));
  }

  TMpfr HalfPi{66}, X{200}, Quotient{200}, Reduced{200};
  TMpfr Sine{64}, Cosine{64};
  TMpfr WideSine{256}, WideCosine{256}, Wide{256}, Low{256};
};

// The arguments a variant's draws meet: States of a step (-122.4 to 359.1),
// densely and with every bit of the significand random, seeds (whole numbers
// up to 2^24 and down to -999999), every argument of both correction tables
// (the values nearest a rounding boundary that a unit ever got wrong), and
// the arguments of the whole code space where the fast path fell back.
std::vector<double> GeneratorArguments() {
  std::vector<double> arguments;
  arguments.reserve(10'300'000);
  std::mt19937_64 random(20240611);
  std::uniform_real_distribution<double> states(-122.4, 359.1);
  for (int i = 0; i < 7'200'000; ++i) arguments.push_back(states(random));
  for (std::int32_t seed = 1; seed < (1 << 24); seed += 7) arguments.push_back(seed);
  for (std::int32_t seed = -999999; seed < 0; seed += 3) arguments.push_back(seed);
  for (const TRounding family : {TRounding::Amd, TRounding::Intel}) {
    const TSineCosineCorrections& table = SineCosineCorrections(family);
    for (std::size_t i = 0; i < table.Size(); ++i) arguments.push_back(BitCast<double>(table.At(i).Argument));
  }
  for (const double x : kFastPathFallbacks) arguments.push_back(x);
  return arguments;
}

// Where the grid and the range of the fast path end: |r| halfway between two
// points of the grid (j + 1/2)/512, the grid's last point, the least and
// greatest arguments of the range and their neighbours outside it.
std::vector<double> EdgeArguments() {
  std::vector<double> arguments;
  for (int j = 0; j < 403; ++j) {
    const double half = (2 * j + 1) / 1024.0;
    for (const double x : {half, std::nextafter(half, 0.0), std::nextafter(half, 1.0), j / 512.0})
      arguments.push_back(x);
  }
  for (const double x : {0x1p-12, 0x1.0000000000001p-12, 0x1.fffffffffffffp-13, 0x1.fffffffffffffp23, 0x1p24,
                         0x1.921fb54442d18p-1, 0x1.921fb54442d19p-1, 0x1.921fb54442d18p0, 16777215.0})
    arguments.push_back(x);
  return arguments;
}

TEST(FastReducedSineCosine, StaysWithinItsErrorBoundOfTheTrueValues) {
  TReference reference;
  std::vector<double> arguments = EdgeArguments();
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> states(-122.4, 359.1);
  for (int i = 0; i < 300'000; ++i) arguments.push_back(states(random));
  for (const double x : kFastPathFallbacks) arguments.push_back(x);
  const auto bound = static_cast<double>(kFastSineCosineError);
  double largest = 0.0;
  int outside = 0;
  for (const double a : arguments) {
    for (const double x : {a, -a}) {
      const std::optional<TFastSineCosine> fast = FastSineCosineApproximation(x);
      if (!fast) continue;
      double sine = 0.0, cosine = 0.0;
      if (!reference.Distances(x, *fast, sine, cosine)) {
        ADD_FAILURE() << "argument " << std::hexfloat << x << ": another reduction than the rule's";
        continue;
      }
      largest = std::max({largest, sine, cosine});
      if ((sine > bound || cosine > bound) && ++outside <= 5)
        ADD_FAILURE() << "argument " << std::hexfloat << x << ": off by " << sine << " and " << cosine;
    }
  }
  EXPECT_EQ(outside, 0);
  std::printf("largest error: 2^%.2f of the bound's 2^%.0f (units of 2^-127)\n", std::log2(largest), std::log2(bound));
}

TEST(FastReducedSineCosine, AgreesWithMpfrAndTheExactPathOverTheGeneratorsArguments) {
  TReference reference;
  const std::vector<double> arguments = GeneratorArguments();
  std::size_t fast = 0, outsideRange = 0, againstMpfr = 0, againstExact = 0;
  for (const double x : arguments) {
    const TSineCosine expected = reference.Rounded(x);
    const TSineCosine exact = ExactReducedSineCosine(x);
    const std::optional<TSineCosine> got = FastReducedSineCosine(x);
    if (std::fabs(x) >= 0x1p-12 && !FastSineCosineApproximation(x)) ++outsideRange;
    if (exact.Sine != expected.Sine || exact.Cosine != expected.Cosine) {
      if (++againstMpfr <= 5) ADD_FAILURE() << "exact path, argument " << std::hexfloat << x;
    }
    const TSineCosine chosen = ReducedSineCosine(x);
    if (chosen.Sine != expected.Sine || chosen.Cosine != expected.Cosine) {
      if (++againstMpfr <= 5) ADD_FAILURE() << "ReducedSineCosine, argument " << std::hexfloat << x;
    }
    if (!got) continue;
    ++fast;
    if (got->Sine != expected.Sine || got->Cosine != expected.Cosine) {
      if (++againstMpfr <= 5) ADD_FAILURE() << "fast path, argument " << std::hexfloat << x;
    }
    if (got->Sine != exact.Sine || got->Cosine != exact.Cosine) {
      if (++againstExact <= 5) ADD_FAILURE() << "fast and exact paths differ, argument " << std::hexfloat << x;
    }
  }
  EXPECT_EQ(againstMpfr, 0u);
  EXPECT_EQ(againstExact, 0u);
  // The fast path takes every argument from 2^-12 up (a few States lie
  // nearer 0), and it rounds all but about one in ten thousand: otherwise
  // the agreement above would prove little.
  EXPECT_EQ(outsideRange, 0u);
  EXPECT_GT(fast, arguments.size() - arguments.size() / 5'000 - std::size(kFastPathFallbacks));
  std::printf("%zu arguments, %zu rounded by the fast path\n", arguments.size(), fast);
}

}  // namespace
