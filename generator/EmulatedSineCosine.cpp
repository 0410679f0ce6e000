#include "generator/EmulatedSineCosine.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>

#include "generator/BitCast.h"
#include "generator/SineCosineCorrections.h"

namespace {

using TWide = unsigned __int128;

// pi rounded to 66 significant bits, in units of 2^-64; as a multiple of
// 2^-65 it is pi/2.
constexpr TWide kHalfPi65 = (TWide{0x3} << 64) | 0x243F6A8885A308D3u;
// 2^129 / kHalfPi65, rounded down (between 2^63 and 2^64), as
// 4 (2^127 div p) + (4 (2^127 mod p)) div p, each step within 128 bits.
constexpr std::uint64_t kInverseHalfPi65 =
    static_cast<std::uint64_t>(4 * ((TWide{1} << 127) / kHalfPi65) + 4 * ((TWide{1} << 127) % kHalfPi65) / kHalfPi65);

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
  const TWide carry = (low >> 64) + static_cast<std::uint64_t>(middle1) + static_cast<std::uint64_t>(middle2);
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

// sin and cos of a = j/2^stepBits for j = 0..Points-1, in units of 2^-127,
// computed by the compiler from the long series: for a <= 0.8, a^2 < 0.64,
// these many terms leave a remainder below 2^-122.
struct TGridPoint {
  TWide Sine;
  TWide Cosine;
};

template <std::size_t Points>
constexpr std::array<TGridPoint, Points> MakeGrid(int stepBits) {
  constexpr auto longSine = InverseFactorials<15>(1);
  constexpr auto longCosine = InverseFactorials<16>(0);
  std::array<TGridPoint, Points> grid{};
  for (std::size_t j = 0; j < Points; ++j) {
    const TWide a = TWide{j} << (128 - stepBits);  // in units of 2^-128
    const TWide square = MultiplyHigh(a, a);
    // sin a = a * S(a^2): a in units of 2^-128 times S in units of 2^-127.
    grid[j] = {MultiplyHigh(a, AlternatingSeries(longSine, square)), AlternatingSeries(longCosine, square)};
  }
  return grid;
}

// The exact path's grid: j/128 for j = 0..101 (up to pi/4 and a little
// beyond).
constexpr auto kGrid = MakeGrid<102>(7);

// The fast path. The reduction is exact on integers, as above, but for
// |x| < 2^24 the multiple k (pi66/2) takes two 64-bit products. Then
// |r| = a + b with a = j/512 the nearest point of a finer grid and
// |b| <= 2^-10, and
//   sin |r| = sin a - sin a * u +- cos a * (|b| - v),
//   cos |r| = cos a - cos a * u -+ sin a * (|b| - v),
// the upper signs for b >= 0, with u = 1 - cos b = b^2/2 - b^4/24 + b^6/720
// and v = |b| - sin |b| = |b|^3/6 - |b|^5/120 + |b|^7/5040: the next terms
// are below 2^-95 and 2^-108. Only the grid's values and their products
// with |b| need more than 64 bits; every other product keeps the upper half
// of one 64 x 64-bit product.
//
// The error bound, in units of 2^-127 (floors only make values smaller; each
// bound below is on the absolute difference):
//   the grid's values (the long series and the floors of its products):
//     below 2^-116, 2^11;
//   q = b^2 in units of 2^-83 (at most 2^63), floored: 1; q2 = b^4 in units
//     of 2^-102: 2 (2 q b^2 2^19 <= 1, and a floor);
//   u in units of 2^-85 (below 2^-21, so within 64 bits): b^2/2 floored: 1,
//     b^4 (1/24 - b^2/720) floored: 1, the polynomial's own constants and
//     floors and q2's 2 units far below one, the series' rest 2^-95.3:
//     under 2.01 units, 2^43;
//   |b|^3 in units of 2^-93: 2; v in units of 2^-96: 2 * 4/3 (times the
//     polynomial 1/6 - b^2/120 + b^4/5040, below 4/3 in those units) +
//     2.25 (its constant rounded: 1/2, one floor: 1, the inner polynomial
//     taken with 1.5 times b^2 2^19 <= 1/2: 0.75) + 1 and the series' rest
//     2^-12.5 < 6.9, that is 6.9 2^31 = 2^33.8 units;
//   the products: sin a * u from sin a's upper 64 bits (the lower dropped:
//     2^-63 times u < 2^-21, 2^43) within 2^43 + 2^43 + 1, cos a * |b|
//     within 1 + 2^11 2^-10, cos a * v (cos a's lower 64 bits dropped:
//     2^31.4) within 2^33.8 + 2^31.4 + 1, and the same with sin a and cos a
//     swapped.
// In all below 2^11 + 2^44.01 + 2^33.8 + 2^31.4 + 8 < 2^44.02 units,
// 2^-82.98: kFastSineCosineError (2^-82) is nearly twice that.

// The halves give the full product (ExtendedProduct and
// ExtendedProductBySmall off x86-64 and aarch64): checked by the compiler
// on the largest operands and on a thousand pseudo-random pairs, on every
// target.
constexpr bool HalvesMultiplyExactly() {
  if (ExtendedProductByHalves(~std::uint64_t{0}, ~std::uint64_t{0}) != TWide{~std::uint64_t{0}} * ~std::uint64_t{0})
    return false;
  std::uint64_t a = 0x243F6A8885A308D3u, b = 0x13198A2E03707344u;
  if (ExtendedProductBySmallByHalves(~std::uint64_t{0}, ~std::uint32_t{0}) !=
      TWide{~std::uint64_t{0}} * ~std::uint32_t{0})
    return false;
  for (int i = 0; i < 1000; ++i) {
    if (ExtendedProductByHalves(a, b) != TWide{a} * b) return false;
    if (ExtendedProductBySmallByHalves(a, static_cast<std::uint32_t>(b)) != TWide{a} * static_cast<std::uint32_t>(b))
      return false;
    a = a * 6364136223846793005u + 1442695040888963407u;
    b = (b ^ (b >> 29)) * 0xBF58476D1CE4E5B9u + 1;
  }
  return true;
}
static_assert(HalvesMultiplyExactly());

inline TWide MultiplyFull(std::uint64_t a, std::uint64_t b) { return ExtendedProduct(a, b); }

// floor(a b / 2^64).
inline std::uint64_t MultiplyUpper(std::uint64_t a, std::uint64_t b) {
  return static_cast<std::uint64_t>(MultiplyFull(a, b) >> 64);
}

constexpr std::uint64_t High(TWide v) { return static_cast<std::uint64_t>(v >> 64); }
constexpr std::uint64_t Low(TWide v) { return static_cast<std::uint64_t>(v); }

// pi66/2 in units of 2^-65 as k * high * 2^32 + k * low takes it: 34 and 32
// bits, so that each product with k < 2^24 stays within 64 bits.
constexpr std::uint64_t kHalfPiHigh = static_cast<std::uint64_t>(kHalfPi65 >> 32);
constexpr std::uint64_t kHalfPiLow = static_cast<std::uint64_t>(kHalfPi65) & 0xFFFFFFFFu;

// sin and cos of j/512 for j = 0..402 (up to pi/4 and a little beyond).
constexpr auto kFineGrid = MakeGrid<403>(9);

constexpr std::uint64_t RoundedQuotient(TWide numerator, std::uint64_t denominator) {
  return static_cast<std::uint64_t>((numerator + denominator / 2) / denominator);
}

// The constants of the two polynomials of q = b^2 (given in units of 2^-83,
// so that the upper half of q * c is q * c * 2^19): 1/24 - q/720 in units
// of 2^-68 and 1/6 - q/120 + q^2/5040 in units of 2^-66.
constexpr std::uint64_t kCosineC0 = RoundedQuotient(TWide{1} << 68, 24);
constexpr std::uint64_t kCosineC1 = RoundedQuotient(TWide{1} << 49, 720);
constexpr std::uint64_t kSineC0 = RoundedQuotient(TWide{1} << 66, 6);
constexpr std::uint64_t kSineC1 = RoundedQuotient(TWide{1} << 47, 120);
constexpr std::uint64_t kSineC2 = RoundedQuotient(TWide{1} << 28, 5040);

// a * |b| in units of 2^-127 for a in units of 2^-127 (at most 2^127) and
// |b| in units of 2^-65 (at most 2^55), floored within one unit.
inline TWide TimesOffset(TWide a, std::uint64_t offset) {
  return (MultiplyFull(High(a), offset) + (MultiplyFull(Low(a), offset) >> 64)) >> 1;
}

// a * u in units of 2^-127 for a in units of 2^-127 (at most 2^127) and u
// in units of 2^-85, from a's upper half.
inline TWide TimesSmall(TWide a, std::uint64_t u) { return MultiplyFull(High(a), u) >> 21; }

// A value in units of 2^-127 whose true value is within
// kFastSineCosineError of it, rounded to 64 bits: false when a rounding
// boundary lies within the error. The error also stays below a quarter of
// the last place, so that a value next to a power of two rounds to the one
// its true value rounds to whichever side of it either lies.
inline bool RoundClear(bool negative, TWide value, TExtended& rounded) {
  const auto high = High(value);
  const int zeros = high != 0 ? std::countl_zero(high) : 128;
  // Below 2^-16 the error could pass a quarter of the last place.
  if (zeros > 16) [[unlikely]]
    return false;
  const TWide top = ExtendedShiftLeft(value, zeros);
  std::uint64_t significand = High(top);
  const std::uint64_t rest = Low(top);
  constexpr std::uint64_t kHalf = std::uint64_t{1} << 63;
  // |rest - 1/2| without a branch: the difference's sign is as good as random.
  const std::uint64_t difference = rest - kHalf;
  const std::uint64_t below = 0 - (difference >> 63);  // all ones when rest < 1/2
  const std::uint64_t distance = (difference ^ below) - below;
  if (distance <= (kFastSineCosineError << zeros)) [[unlikely]]
    return false;
  significand += rest > kHalf;
  // A carry out leaves 0: 2^64 is 2^63 one exponent up.
  const bool carried = significand == 0;
  significand |= static_cast<std::uint64_t>(carried) << 63;
  const int exponent = 16383 - zeros + (carried ? 1 : 0);
  rounded = {static_cast<std::uint16_t>((negative ? 0x8000 : 0) | exponent), significand};
  return true;
}

// sin(r + q pi/2) and cos(r + q pi/2) from sin r and cos r: (s, c),
// (c, -s), (-s, -c), (-c, s). Without branches: the quadrant is as good as
// random, and a mispredicted jump costs more than the selection.
inline TSineCosine InQuadrant(std::uint64_t quadrant, TExtended sine, TExtended cosine) {
  // The swap with a mask, as a compiler makes jumps of a choice between
  // records: (s ^ c) & odd turns s into c and c into s for an odd quadrant.
  const std::uint64_t odd = 0 - (quadrant & 1);
  const std::uint64_t significands = (sine.Significand ^ cosine.Significand) & odd;
  const std::uint32_t signExponents =
      (static_cast<std::uint32_t>(sine.SignExponent) ^ cosine.SignExponent) & static_cast<std::uint32_t>(odd);
  TSineCosine result;
  result.Sine.Significand = sine.Significand ^ significands;
  result.Cosine.Significand = cosine.Significand ^ significands;
  result.Sine.SignExponent = static_cast<std::uint16_t>((sine.SignExponent ^ signExponents) ^ ((quadrant & 2) << 14));
  result.Cosine.SignExponent =
      static_cast<std::uint16_t>((cosine.SignExponent ^ signExponents) ^ (((quadrant + 1) & 2) << 14));
  return result;
}

// Every step of both paths is inlined where it is called: as calls that
// hand back records they cost a tenth of their arithmetic again. The exact
// path is split into steps only to be read; it is compiled as one piece.
#define QUEST_FORCED_INLINE [[gnu::always_inline]] inline

// The reduced argument r = argument - Quadrant * pi66/2 exactly, as
// (-1)^Negative * Value * 2^Exponent.
struct TReducedArgument {
  bool Negative;
  TWide Value;
  std::int32_t Exponent;
  std::uint64_t Quadrant;
};

// |argument| = mantissa * 2^exponent reduced, with the quadrant the nearest
// whole number to argument / (pi66/2). No argument is a tie: an odd multiple
// of pi66/4 has 66 significant bits, a double 53.
QUEST_FORCED_INLINE TReducedArgument ReduceArgument(bool negative, std::uint64_t mantissa, std::int32_t exponent) {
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
  return {reducedNegative, reduced, reducedExponent, quadrant};
}

// sin and cos of |r|, as Sine * 2^(-127 - Shift) and Cosine * 2^-127.
struct TFixedSineCosine {
  TWide Sine;
  TWide Cosine;
  std::int32_t Shift;
};

// |r| below 2^-8: the short series on r itself, scaled so that its relative
// error stays near 2^-120 however small r is. With its top bit moved to bit
// 127, |r| = f * 2^-shift with f = top / 2^128 in [1/2, 1).
QUEST_FORCED_INLINE TFixedSineCosine NearZeroSineCosine(TWide reduced, std::int32_t reducedExponent) {
  TWide sine = 0;
  TWide cosine = TWide{1} << 127;
  std::int32_t shift = 0;
  if (reduced != 0) {
    const auto high = static_cast<std::uint64_t>(reduced >> 64);
    const int zeros = high != 0 ? std::countl_zero(high) : 64 + std::countl_zero(static_cast<std::uint64_t>(reduced));
    const TWide top = reduced << zeros;
    shift = zeros - reducedExponent - 128;
    const TWide square = 2 * shift < 128 ? MultiplyHigh(top, top) >> (2 * shift) : 0;
    sine = MultiplyHigh(top, AlternatingSeries(kShortSineTerms, square));
    cosine = AlternatingSeries(kShortCosineTerms, square);
  }
  return {sine, cosine, shift};
}

// |r| from 2^-8 on, in units of 2^-65: r = a + b with a = j/128 the nearest
// grid point and |b| <= 2^-8:
// sin r = sin a cos b + cos a sin b, cos r = cos a cos b - sin a sin b.
// |r| >= 2^-8 keeps the sine's relative error near 2^-118.
QUEST_FORCED_INLINE TFixedSineCosine GridSineCosine(TWide reduced) {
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
  return {bNegative ? sc - cs : sc + cs, bNegative ? cc + ss : cc - ss, 0};
}

}  // namespace

TSineCosine ExactReducedSineCosine(double argument) {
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
  const TReducedArgument r = ReduceArgument(negative, mantissa, exponent);

  // |r| below 2^-8 is below 2^57 in units of 2^-65.
  const TFixedSineCosine ofReduced = r.Exponent < -65 || r.Value < (TWide{1} << 57)
                                         ? NearZeroSineCosine(r.Value, r.Exponent)
                                         : GridSineCosine(r.Value);
  const TExtended sineOfReduced =
      ofReduced.Sine != 0 ? ExtendedRound(r.Negative, -ofReduced.Shift, ofReduced.Sine) : ExtendedFromDouble(0.0);
  const TExtended cosineOfReduced = ExtendedRound(false, 0, ofReduced.Cosine);
  const auto negate = [](TExtended x) {
    x.SignExponent ^= 0x8000;
    return x;
  };

  // sin(r + q pi/2) and cos(r + q pi/2).
  switch (r.Quadrant & 3) {
    case 0: return {sineOfReduced, cosineOfReduced};
    case 1: return {cosineOfReduced, negate(sineOfReduced)};
    case 2: return {negate(sineOfReduced), negate(cosineOfReduced)};
    default: return {negate(cosineOfReduced), sineOfReduced};
  }
}

namespace {

// FastSineCosineApproximation into result; false outside its range.
QUEST_FORCED_INLINE bool Approximate(double argument, TFastSineCosine& result) {
  const auto bits = BitCast<std::uint64_t>(argument);
  const bool negative = (bits >> 63) != 0;
  const auto field = static_cast<std::int32_t>((bits >> 52) & 0x7FF);
  if (field < 1023 - 12 || field >= 1023 + 24) [[unlikely]]
    return false;
  const std::uint64_t mantissa = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
  // |x| in units of 2^-65: below 2^89.
  const TWide scaled = ExtendedShiftLeft(TWide{mantissa}, field - 1075 + 65);

  // The nearest multiple of pi66/2: estimated in double, within 2^-28 of
  // |x| / (pi66/2), so at most one off, then set right on the exact rest.
  // (Through a signed integer: a conversion to unsigned costs a branch.)
  auto k = static_cast<std::uint64_t>(static_cast<std::int64_t>(std::fabs(argument) * 0x1.45F306DC9C883p-1 + 0.5));
  using TSigned = __int128;
  constexpr auto kP = static_cast<TSigned>(kHalfPi65);
  TSigned rest = static_cast<TSigned>(scaled) - static_cast<TSigned>((TWide{k * kHalfPiHigh} << 32) + k * kHalfPiLow);
  if (2 * rest > kP) {
    rest -= kP;
    ++k;
  } else if (2 * rest < -kP) {
    rest += kP;
    --k;
  }
  if (2 * rest > kP || 2 * rest < -kP) [[unlikely]]
    return false;  // never: the estimate is closer

  result.ReducedNegative = (rest < 0) != negative;
  result.Quadrant = negative ? ~k + 1 : k;
  const TWide reduced = rest < 0 ? static_cast<TWide>(-rest) : static_cast<TWide>(rest);

  // |r| = j/512 + b: j/512 in units of 2^-65 is j 2^56.
  const auto j = static_cast<std::size_t>((reduced + (TWide{1} << 55)) >> 56);
  const auto b = static_cast<std::int64_t>(static_cast<std::uint64_t>(reduced - (TWide{j} << 56)));
  const bool bNegative = b < 0;
  const std::uint64_t offset = bNegative ? ~static_cast<std::uint64_t>(b) + 1 : static_cast<std::uint64_t>(b);

  const TWide square = MultiplyFull(offset, offset);        // b^2, units of 2^-130
  const auto q = static_cast<std::uint64_t>(square >> 47);  // b^2, units of 2^-83
  const std::uint64_t q2 = MultiplyUpper(q, q);             // b^4, units of 2^-102
  const std::uint64_t cosinePolynomial = kCosineC0 - MultiplyUpper(q, kCosineC1);
  const std::uint64_t sinePolynomial = kSineC0 - MultiplyUpper(q, kSineC1 - MultiplyUpper(q, kSineC2));
  // u = 1 - cos b and v = |b| - sin |b|, in units of 2^-85 and 2^-96: b^2/2
  // alone may reach 2^64 units, u stays below.
  const auto u = static_cast<std::uint64_t>((square >> 46) - (MultiplyUpper(q2, cosinePolynomial) >> 21));
  const auto cube = static_cast<std::uint64_t>(MultiplyFull(offset, q) >> 55);  // units of 2^-93
  const auto v = static_cast<std::uint64_t>(MultiplyFull(cube, sinePolynomial) >> 63);

  const TGridPoint& g = kFineGrid[j];
  // On unsigned numbers, which wrap around: sin a alone may be 2^127.
  const TWide sineB = TimesOffset(g.Cosine, offset) - (MultiplyFull(High(g.Cosine), v) >> 32);
  const TWide cosineB = TimesOffset(g.Sine, offset) - (MultiplyFull(High(g.Sine), v) >> 32);
  // b's sign applied with a mask: it is as good as random.
  const TWide flip = TWide{0} - static_cast<std::uint64_t>(bNegative);
  const TWide sine = g.Sine - TimesSmall(g.Sine, u) + ((sineB ^ flip) - flip);
  const TWide cosine = g.Cosine - TimesSmall(g.Cosine, u) - ((cosineB ^ flip) - flip);
  // Both lie between -E and 1 + E; one below 0 (for |r| within the error of
  // 0, which the rounding refuses anyway) has wrapped to the top and is
  // taken as 0.
  result.Sine = (sine >> 126) == 3 ? 0 : sine;
  result.Cosine = (cosine >> 126) == 3 ? 0 : cosine;
  return true;
}

// The approximation's values rounded and moved to their quadrant; false
// where either lies too near a rounding boundary.
QUEST_FORCED_INLINE bool RoundApproximation(const TFastSineCosine& fast, TSineCosine& result) {
  TExtended sine, cosine;
  if (!RoundClear(fast.ReducedNegative, fast.Sine, sine) || !RoundClear(false, fast.Cosine, cosine)) [[unlikely]] {
    return false;
  }
  result = InQuadrant(fast.Quadrant, sine, cosine);
  return true;
}

// FastReducedSineCosine into result; false where it gives nothing.
QUEST_FORCED_INLINE bool FastReduced(double argument, TSineCosine& result) {
  TFastSineCosine fast;
  if (!Approximate(argument, fast)) [[unlikely]]
    return false;
  return RoundApproximation(fast, result);
}

#undef QUEST_FORCED_INLINE

}  // namespace

std::optional<TFastSineCosine> FastSineCosineApproximation(double argument) {
  TFastSineCosine result;
  if (!Approximate(argument, result)) return std::nullopt;
  return result;
}

bool ApproximateSineCosine(double argument, TFastSineCosine& approximation) {
  return Approximate(argument, approximation);
}

TSineCosine RoundedSineCosine(const TFastSineCosine& fast, double argument) {
  TSineCosine result;
  if (RoundApproximation(fast, result)) [[likely]]
    return result;
  return ExactReducedSineCosine(argument);
}

std::optional<TSineCosine> FastReducedSineCosine(double argument) {
  TSineCosine result;
  if (!FastReduced(argument, result)) return std::nullopt;
  return result;
}

// The fast path leaves to the exact one the arguments outside its range (0
// and States nearer 0 than 2^-12) and, of the generator's arguments, about
// one in ten thousand for a value within its error bound of a rounding
// boundary. The generator rounds only where its short ways cannot tell a
// State or an integer without (generator/PortableGenerator.cpp): over the
// whole code space (every seed from -999999 to 16777215, with the amd
// table: 1,269,000,824 evaluations) it rounds the values of 38,031,683
// steps and 1014 draws, and takes the exact path 1014 times for the range
// and 2160 times for a boundary, one in 590,000; bench/fast_path_survey
// counts them.
TSineCosine ReducedSineCosine(double argument) {
  TSineCosine result;
  if (FastReduced(argument, result)) [[likely]]
    return result;
  return ExactReducedSineCosine(argument);
}

TSineCosine EmulatedSineCosine(double argument, const TSineCosineCorrections& family) {
  return CorrectedSineCosine(ReducedSineCosine(argument), argument, family);
}

TSineCosine CorrectedSineCosine(TSineCosine rule, double argument, const TSineCosineCorrections& family) {
  const auto [first, last] = family.Of(argument);
  for (std::size_t i = first; i < last; ++i) {
    const TSineCosineCorrection c = family.At(i);
    TExtended& value = c.Function == TTrigFunction::Sine ? rule.Sine : rule.Cosine;
    value = Corrected(value, c);
  }
  return rule;
}
