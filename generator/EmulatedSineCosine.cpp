#include "generator/EmulatedSineCosine.h"

#include <array>
#include <bit>
#include <cstdint>

#include "generator/BitCast.h"
#include "generator/SineCosineCorrections.h"

namespace {

using TWide = unsigned __int128;

// pi rounded to 66 significant bits, in units of 2^-64; as a multiple of
// 2^-65 it is pi/2.
constexpr TWide kHalfPi65 = (TWide{0x3} << 64) | 0x243F6A8885A308D3u;
// 2^129 / kHalfPi65, rounded down (between 2^63 and 2^64), as
// 4 (2^127 div p) + (4 (2^127 mod p)) div p, each step within 128 bits.
constexpr std::uint64_t kInverseHalfPi65 = static_cast<std::uint64_t>(
    4 * ((TWide{1} << 127) / kHalfPi65) + 4 * ((TWide{1} << 127) % kHalfPi65) / kHalfPi65);

// The upper 128 bits of the 256-bit product a * b, exactly.
constexpr TWide MultiplyHigh(TWide a, TWide b) {
  const auto aHigh = static_cast<std::uint64_t>(a >> 64);
  const auto aLow = static_cast<std::uint64_t>(a);
  const auto bHigh = static_cast<std::uint64_t>(b >> 64);
  const auto bLow = static_cast<std::uint64_t>(b);
  const TWide high = TWide{aHigh} * bHigh;
  const TWide middle1 = TWide{aHigh} * bLow;
  const TWide middle2 = TWide{aLow} * bHigh;
  const TWide low = TWide{aLow} * bLow;
  const TWide carry = (low >> 64) + static_cast<std::uint64_t>(middle1) +
                      static_cast<std::uint64_t>(middle2);
  return high + (middle1 >> 64) + (middle2 >> 64) + (carry >> 64);
}

// 1/n! for n = first, first + 2, ..., in units of 2^-127, rounded to
// nearest.
template <std::size_t Count>
constexpr std::array<TWide, Count> InverseFactorials(unsigned first) {
  std::array<TWide, Count> terms{};
  for (std::size_t i = 0; i < Count; ++i) {
    TWide factorial = 1;
    for (unsigned k = 2; k <= first + 2 * i; ++k) factorial *= k;
    terms[i] = ((TWide{1} << 127) + factorial / 2) / factorial;
  }
  return terms;
}

// sum (-1)^n terms[n] t^n by Horner's rule, t in units of 2^-128, the terms
// and the result in units of 2^-127. Every partial sum is positive: each term
// is more than t times the next.
template <std::size_t Count>
constexpr TWide AlternatingSeries(const std::array<TWide, Count>& terms, TWide t) {
  TWide sum = terms[Count - 1];
  for (std::size_t n = Count - 1; n-- > 0;) sum = terms[n] - MultiplyHigh(t, sum);
  return sum;
}

// For |b| <= 2^-8, b^2 <= 2^-16, six terms leave a remainder below 2^-130:
// sin b = b (1/1! - b^2/3! + ... - b^10/11!), cos b = 1/0! - ... - b^10/10!.
constexpr auto kShortSineTerms = InverseFactorials<6>(1);
constexpr auto kShortCosineTerms = InverseFactorials<6>(0);

// sin and cos of a = j/128 for j = 0..101 (a up to pi/4 and a little
// beyond), in units of 2^-127, computed by the compiler from the long series:
// for a <= 0.8, a^2 < 0.64, these many terms leave a remainder below 2^-122.
constexpr int kGridSteps = 128;
constexpr std::size_t kGridPoints = 102;

struct TGridPoint {
  TWide Sine;
  TWide Cosine;
};

constexpr std::array<TGridPoint, kGridPoints> MakeGrid() {
  constexpr auto longSine = InverseFactorials<15>(1);
  constexpr auto longCosine = InverseFactorials<16>(0);
  std::array<TGridPoint, kGridPoints> grid{};
  for (std::size_t j = 0; j < kGridPoints; ++j) {
    const TWide a = TWide{j} << (128 - 7);  // j/128 in units of 2^-128
    const TWide square = MultiplyHigh(a, a);
    // sin a = a * S(a^2): a in units of 2^-128 times S in units of 2^-127.
    grid[j] = {MultiplyHigh(a, AlternatingSeries(longSine, square)),
               AlternatingSeries(longCosine, square)};
  }
  return grid;
}

constexpr auto kGrid = MakeGrid();

}  // namespace

TSineCosine ReducedSineCosine(double argument) {
  const auto bits = BitCast<std::uint64_t>(argument);
  const bool negative = (bits >> 63) != 0;
  const auto field = static_cast<std::int32_t>((bits >> 52) & 0x7FF);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  const TExtended one = ExtendedFromInteger(1);
  if (field == 0 && fraction == 0) return {ExtendedFromDouble(argument), one};
  // 2^63 and beyond (and what is not finite): the unit refuses the argument.
  if (field >= 1023 + 63) return {TExtended{}, TExtended{}};

  // |argument| = mantissa * 2^exponent.
  const std::uint64_t mantissa = field == 0 ? fraction : fraction | (std::uint64_t{1} << 52);
  const std::int32_t exponent = (field == 0 ? 1 : field) - 1075;

  // The reduced argument r = argument - quadrant * pi66/2 exactly, as
  // (-1)^reducedNegative * reduced * 2^reducedExponent, with the quadrant the
  // nearest whole number to argument / (pi66/2). No argument is a tie: an odd
  // multiple of pi66/4 has 66 significant bits, a double 53.
  bool reducedNegative = negative;
  TWide reduced = mantissa;
  std::int32_t reducedExponent = exponent;
  std::uint64_t quadrant = 0;
  if (exponent + 65 >= 0) {
    // Below 2^63 the argument in units of 2^-65 fits in 128 bits. The
    // quotient by pi66/2 comes from a reciprocal, short by at most one.
    const TWide scaled = TWide{mantissa} << (exponent + 65);
    const int down = 64 - exponent;
    TWide whole = down < 128 ? (TWide{mantissa} * kInverseHalfPi65) >> down : 0;
    TWide rest = scaled - whole * kHalfPi65;
    if (rest >= kHalfPi65) {
      rest -= kHalfPi65;
      ++whole;
    }
    quadrant = static_cast<std::uint64_t>(whole);
    if (2 * rest > kHalfPi65) {
      ++quadrant;
      reduced = kHalfPi65 - rest;
      reducedNegative = !negative;
    } else {
      reduced = rest;
    }
    reducedExponent = -65;
    if (negative) quadrant = ~quadrant + 1;  // the quadrant of -argument, mod 4
  }

  // sin and cos of the reduced argument, as sine * 2^(-127 - shift) and
  // cosine * 2^-127.
  TWide sine = 0;
  TWide cosine = TWide{1} << 127;
  std::int32_t shift = 0;
  // |r| below 2^-8 (in units of 2^-65 that is below 2^57): the short series
  // on r itself, scaled so that its relative error stays near 2^-120 however
  // small r is. With its top bit moved to bit 127, |r| = f * 2^-shift with
  // f = top / 2^128 in [1/2, 1).
  if (reducedExponent < -65 || reduced < (TWide{1} << 57)) {
    if (reduced != 0) {
      const auto high = static_cast<std::uint64_t>(reduced >> 64);
      const int zeros = high != 0 ? std::countl_zero(high)
                                  : 64 + std::countl_zero(static_cast<std::uint64_t>(reduced));
      const TWide top = reduced << zeros;
      shift = zeros - reducedExponent - 128;
      const TWide square = 2 * shift < 128 ? MultiplyHigh(top, top) >> (2 * shift) : 0;
      sine = MultiplyHigh(top, AlternatingSeries(kShortSineTerms, square));
      cosine = AlternatingSeries(kShortCosineTerms, square);
    }
  } else {
    // r = a + b with a = j/128 the nearest grid point and |b| <= 2^-8:
    // sin r = sin a cos b + cos a sin b, cos r = cos a cos b - sin a sin b.
    // |r| >= 2^-8 keeps the sine's relative error near 2^-118.
    const TWide fixed = reduced << 63;  // |r| in units of 2^-128
    const auto j = static_cast<std::size_t>((fixed + (TWide{1} << 120)) >> 121);
    const TWide a = TWide{j} << 121;
    const bool bNegative = fixed < a;
    const TWide b = bNegative ? a - fixed : fixed - a;
    const TWide square = MultiplyHigh(b, b);
    const TWide sineB = MultiplyHigh(b, AlternatingSeries(kShortSineTerms, square));
    const TWide cosineB = AlternatingSeries(kShortCosineTerms, square);
    const TGridPoint& g = kGrid[j];
    // Products of two values in units of 2^-127 come out in units of 2^-126.
    const TWide sc = MultiplyHigh(g.Sine, cosineB) << 1;
    const TWide cs = MultiplyHigh(g.Cosine, sineB) << 1;
    const TWide cc = MultiplyHigh(g.Cosine, cosineB) << 1;
    const TWide ss = MultiplyHigh(g.Sine, sineB) << 1;
    sine = bNegative ? sc - cs : sc + cs;
    cosine = bNegative ? cc + ss : cc - ss;
  }
  const TExtended sineOfReduced =
      sine != 0 ? ExtendedRound(reducedNegative, -shift, sine) : ExtendedFromDouble(0.0);
  const TExtended cosineOfReduced = ExtendedRound(false, 0, cosine);
  const auto negate = [](TExtended x) {
    x.SignExponent ^= 0x8000;
    return x;
  };

  // sin(r + q pi/2) and cos(r + q pi/2).
  switch (quadrant & 3) {
    case 0:
      return {sineOfReduced, cosineOfReduced};
    case 1:
      return {cosineOfReduced, negate(sineOfReduced)};
    case 2:
      return {negate(sineOfReduced), negate(cosineOfReduced)};
    default:
      return {negate(cosineOfReduced), sineOfReduced};
  }
}

TSineCosine EmulatedSineCosine(double argument, const TSineCosineCorrections& family) {
  TSineCosine result = ReducedSineCosine(argument);
  const auto [first, last] = family.Of(argument);
  for (std::size_t i = first; i < last; ++i) {
    const TSineCosineCorrection c = family.At(i);
    TExtended& value = c.Function == TTrigFunction::Sine ? result.Sine : result.Cosine;
    value = Corrected(value, c);
  }
  return result;
}
