#include "generator/PortableGenerator.h"

#include <bit>
#include <cmath>

#include "generator/BitCast.h"
#include "generator/Extended.h"

namespace {

using TWide = unsigned __int128;
using TSignedWide = __int128;

constexpr std::uint64_t High(TWide v) { return static_cast<std::uint64_t>(v >> 64); }
constexpr std::uint64_t Low(TWide v) { return static_cast<std::uint64_t>(v); }

// x in [2^e, 2^(e+1)) for a non-zero x; a zero gives -16383.
inline std::int32_t ExponentOf(TExtended x) { return (x.SignExponent & 0x7FFF) - 16383; }

// x * weight where the product fits in 128 bits and x's upper half times
// the weight in 64: a 64-bit product for the upper half, a wide one for the
// lower.
inline TWide TimesWeight(TWide x, std::uint32_t weight) {
  return (TWide{High(x) * weight} << 64) + ExtendedProductBySmall(Low(x), weight);
}

// The coefficient as a whole number from 1 to 4096, or 0.
std::uint32_t Weight(float coefficient) {
  return coefficient >= 1.0f && coefficient <= 4096.0f && std::floor(coefficient) == coefficient
             ? static_cast<std::uint32_t>(coefficient)
             : 0;
}

// The step's new State from T = +-t1 + t2 +- t3 in units of 2^-100 (below
// 2^115 in magnitude) and a bound on how far the step's roundings and its
// inputs' doubt can take r from T: the double nearest T when T is farther
// than the bound from every midpoint between two doubles and the bound is
// below a quarter of T's last place (then r and T round alike, across a
// power of two as well); false otherwise.
[[gnu::always_inline]] inline bool RoundStep(TSignedWide sum, std::uint64_t bound, double& next) {
  // |sum| and the rounding below without jumps: the State's sign and which
  // way it rounds are as good as random, and a mispredicted jump costs
  // about as much as the arithmetic.
  const std::uint64_t negative = High(static_cast<TWide>(sum)) >> 63;
  const TWide signs = TWide{0} - negative;
  const TWide magnitude = (static_cast<TWide>(sum) ^ signs) - signs;
  // Below 2^-36 the bound is more than the last place anyway.
  if (High(magnitude) == 0) [[unlikely]]
    return false;
  // The double keeps the top 53 bits: the last kept one is bit `drop`
  // (12 to 62, as the magnitude is below 2^115).
  const int drop = 64 - std::countl_zero(High(magnitude)) + 63 - 52;
  const std::uint64_t rest = Low(magnitude) & ((std::uint64_t{1} << drop) - 1);
  const std::uint64_t half = std::uint64_t{1} << (drop - 1);
  const std::uint64_t difference = rest - half;        // both below 2^63
  const std::uint64_t below = 0 - (difference >> 63);  // all ones when rest < half
  const std::uint64_t distance = (difference ^ below) - below;
  if (distance <= bound || bound >= (half >> 1)) [[unlikely]]
    return false;
  // kept is 2^52 to 2^53; a carry into bit 53 adds one to the exponent's
  // field, as the field's addition takes it. rest is not half here.
  const std::uint64_t kept = Low(ExtendedShiftRight(magnitude, drop)) + (1 - (difference >> 63));
  // magnitude = kept 2^(drop - 100), kept's leading bit 2^52.
  const std::uint64_t bits = (negative << 63) + (static_cast<std::uint64_t>(drop - 100 + 52 + 1022) << 52) + kept;
  next = BitCast<double>(bits);
  return true;
}

// The short way of the step from exact values. Its operations on sine s
// and cosine c (exact 64-bit values) with coefficients A, B and C are
//   a = (s A) + ((c c) B),  r = (c C) + a,  State = double(r),
// each rounded to 64 bits, and a rounding to 64 bits moves a value x by at
// most |x| 2^-64. With t1 = |s| A, t2 = c^2 B and t3 = |c| C (the exact
// terms), the five roundings together move r from T = +-t1 + t2 +- t3 by at
// most (3 t1 + 4 t2 + 2 t3) 2^-64 and a little (the product c c is rounded
// before B takes it, the sums carry their terms' roundings); the bound is
// twice that, from the terms' upper halves (each short by under one unit of
// 2^-36, so 9 more; no 128-bit product, which wasm32 would call a function
// for). Fixed point in units of 2^-100: with weights up to 2^12
// every term stays below 2^115, and only c^2 is cut short (by under B
// units).
[[gnu::always_inline]] inline bool FastStep(const TSineCosine& sc, const TDrawConstants& k, double& next) {
  const std::int32_t sineExponent = ExponentOf(sc.Sine);
  const std::int32_t cosineExponent = ExponentOf(sc.Cosine);
  // Below 2^-18 (zeros too) the shifts below would not fit: very rare.
  if (k.SineWeight == 0 || sineExponent < -18 || cosineExponent < -18) [[unlikely]]
    return false;
  const std::uint64_t cosine = sc.Cosine.Significand;
  // s = significand 2^(e - 63): in units of 2^-100 shifted left by e + 37.
  const TWide t1 = ExtendedShiftLeft(ExtendedProductBySmall(sc.Sine.Significand, k.SineWeight), sineExponent + 37);
  const TWide t3 = ExtendedShiftLeft(ExtendedProductBySmall(cosine, k.CosineWeight), cosineExponent + 37);
  // c^2 = significand^2 2^(2e - 126), below 2^102 units; its upper half
  // times B stays within 64 bits.
  const TWide square = ExtendedShiftRight(ExtendedProduct(cosine, cosine), 26 - 2 * cosineExponent);
  const TWide t2 = TimesWeight(square, k.SquaredCosineWeight);
  // The signs with masks: they are as good as random.
  const TWide sineFlip = TWide{0} - ((sc.Sine.SignExponent >> 15) & 1);
  const TWide cosineFlip = TWide{0} - ((sc.Cosine.SignExponent >> 15) & 1);
  const auto sum = static_cast<TSignedWide>(((t1 ^ sineFlip) - sineFlip) + t2 + ((t3 ^ cosineFlip) - cosineFlip));
  const std::uint64_t bound = 2 * (3 * High(t1) + 4 * High(t2) + 2 * High(t3) + 9) + k.SquaredCosineWeight + 1;
  return RoundStep(sum, bound, next);
}

// The short way of the step from the approximation of the rule's sine and
// cosine of r, magnitudes within E (kFastSineCosineError) of the true
// values. A family's
// s is the true sine rounded (half a unit in the last place) and perhaps
// moved to a neighbour (one more), so within 3 |s| 2^-64 of it, and the
// same for c; with the approximation, A s is within 3 t1 2^-64 + A E of
// A times the approximation, B c^2 within 6 t2 2^-64 + 2 B E (and a
// little), C c within 3 t3 2^-64 + C E. With the roundings' bound above
// that makes (6 t1 + 10 t2 + 5 t3) 2^-64 and (A + 2 B + C) E: the bound
// takes the first from the terms' upper halves, rounded up (21 more), and
// 2 (E + 2) (A + B + C) units for the second (the fixed point's floors add
// a few units each). About
// three steps in a hundred are left to the long way, mostly near a State
// of 0, where the bound passes the last place.
[[gnu::always_inline]] inline bool FastStepFromRule(const TFastSineCosine& rule, const TDrawConstants& k,
                                                    double& next) {
  if (k.SineWeight == 0) [[unlikely]]
    return false;
  // sin and cos of r + q pi/2 from sin r and cos r, as InQuadrant turns
  // them, on magnitudes and signs: an odd quadrant swaps the two, the
  // sine is negative for q = 2 and 3 (less r's own sign when even), the
  // cosine for q = 1 and 2 (the cosine's sign follows r's when odd).
  const std::uint64_t odd = rule.Quadrant & 1;
  const std::uint64_t upper = (rule.Quadrant >> 1) & 1;
  const std::uint64_t reducedNegative = rule.ReducedNegative ? 1 : 0;
  const TWide swap = (rule.Sine ^ rule.Cosine) & (TWide{0} - odd);
  const TWide sine = rule.Sine ^ swap;
  const TWide cosine = rule.Cosine ^ swap;
  const std::uint64_t sineNegative = upper ^ (reducedNegative & (odd ^ 1));
  const std::uint64_t cosineNegative = (upper ^ odd) ^ (reducedNegative & odd);

  // In units of 2^-100: the magnitudes (up to 2^127 units of 2^-127) cut
  // to 2^100, times weights below 2^12 within 128 bits.
  const TWide s = sine >> 27;
  const TWide c = cosine >> 27;
  const TWide t1 = TimesWeight(s, k.SineWeight);
  const TWide t3 = TimesWeight(c, k.CosineWeight);
  // c^2 in units of 2^-126 from c's upper 63 and lower 64 bits: (h 2^64 +
  // l)^2 2^-254 within 3 units, then in units of 2^-100.
  const std::uint64_t h = High(cosine);
  const std::uint64_t l = Low(cosine);
  const TWide square = (ExtendedProduct(h, h) + (TWide{High(ExtendedProduct(h, l))} << 1)) >> 26;
  const TWide t2 = TimesWeight(square, k.SquaredCosineWeight);
  const TWide sineFlip = TWide{0} - sineNegative;
  const TWide cosineFlip = TWide{0} - cosineNegative;
  const auto sum = static_cast<TSignedWide>(((t1 ^ sineFlip) - sineFlip) + t2 + ((t3 ^ cosineFlip) - cosineFlip));
  constexpr std::uint64_t kError = (kFastSineCosineError >> 27) + 1;  // E in units of 2^-100, rounded up
  const std::uint64_t bound = 6 * High(t1) + 10 * High(t2) + 5 * High(t3) + 21 +
                              2 * (kError + 2) * (k.SineWeight + k.SquaredCosineWeight + k.CosineWeight);
  return RoundStep(sum, bound, next);
}

// The short way of the draw: v = |s| scale is exact in 128 bits, and its
// roundings (the product, then v + 1) can only carry it up to the next
// whole number when its fraction is within (v + 2) 2^-63 of one.
[[gnu::always_inline]] inline bool FastDraw(const TExtended& sine, const TDrawConstants& k, TAddOne addOne,
                                            std::int64_t& drawn) {
  const std::int32_t exponent = ExponentOf(sine);
  if (exponent < -18) [[unlikely]]
    return false;  // and a zero
  // v = significand scale 2^(e - 63): (2 significand scale) >> -e holds v
  // in units of 2^-64, its whole part in the upper half.
  const TWide v = ExtendedShiftRight(ExtendedProductBySmall(sine.Significand, k.ScaleMagnitude) << 1, -exponent);
  const std::uint64_t whole = High(v);
  const std::uint64_t fraction = Low(v);
  // 1 - fraction (in units of 2^-64, the fraction floored) > 2 (whole + 2).
  if (~fraction <= 2 * whole + 4) [[unlikely]]
    return false;
  drawn = static_cast<std::int64_t>(whole) + (addOne == TAddOne::Yes ? 1 : 0);
  return true;
}

// The short way of the draw from the approximation: v = |s| scale in units
// of 2^-63 from the sine's upper 64 bits (short by under scale units), a
// family's s within 3 |s| 2^-64 of the true one (as above), and the
// roundings' (v + 2) units: v's fraction must be farther than all that
// from both whole numbers around it.
[[gnu::always_inline]] inline bool FastDrawFromRule(const TFastSineCosine& rule, const TDrawConstants& k,
                                                    TAddOne addOne, std::int64_t& drawn) {
  // |sin x| is cos |r| in an odd quadrant: taken with a mask, as the
  // quadrant is as good as random.
  const TWide sine = rule.Sine ^ ((rule.Sine ^ rule.Cosine) & (TWide{0} - (rule.Quadrant & 1)));
  const TWide v = ExtendedProductBySmall(High(sine), k.ScaleMagnitude);
  const std::uint64_t whole = static_cast<std::uint64_t>(v >> 63);
  const std::uint64_t fraction = Low(v) & ((std::uint64_t{1} << 63) - 1);
  const std::uint64_t margin = 2 * std::uint64_t{k.ScaleMagnitude} + 3 * whole + 4;
  if (fraction <= margin || (std::uint64_t{1} << 63) - fraction <= margin) [[unlikely]]
    return false;
  drawn = static_cast<std::int64_t>(whole) + (addOne == TAddOne::Yes ? 1 : 0);
  return true;
}

}  // namespace

TDrawConstants ExtendedDrawConstants(const TCoefficients& coefficients, std::int32_t scale) {
  TDrawConstants constants{ExtendedFromDouble(coefficients.Sine), ExtendedFromDouble(coefficients.SquaredCosine),
                           ExtendedFromDouble(coefficients.Cosine), ExtendedFromInteger(scale)};
  const std::uint32_t weights[] = {Weight(coefficients.Sine), Weight(coefficients.SquaredCosine),
                                   Weight(coefficients.Cosine)};
  if (weights[0] != 0 && weights[1] != 0 && weights[2] != 0) {
    constants.SineWeight = weights[0];
    constants.SquaredCosineWeight = weights[1];
    constants.CosineWeight = weights[2];
  }
  constants.ScaleMagnitude = scale < 0 ? 0u - static_cast<std::uint32_t>(scale) : static_cast<std::uint32_t>(scale);
  return constants;
}

double ExtendedStepFromSineCosine(const TSineCosine& sc, const TDrawConstants& constants) {
  // The same operations, in the same order and grouping, as the x87 step;
  // each one is rounded to 64 bits of significand, and only the new State
  // to double. FCOS is taken twice there and gives the same value both
  // times, so one cosine serves here.
  TExtended a = ExtendedMultiply(sc.Sine, constants.Sine);
  TExtended b = ExtendedMultiply(sc.Cosine, sc.Cosine);
  b = ExtendedMultiply(b, constants.SquaredCosine);
  a = ExtendedAdd(b, a);
  const TExtended d = ExtendedMultiply(sc.Cosine, constants.Cosine);
  const TExtended r = ExtendedAdd(d, a);
  return ExtendedToDouble(r);
}

std::optional<double> FastStepFromSineCosine(const TSineCosine& sc, const TDrawConstants& constants) {
  double next;
  if (!FastStep(sc, constants, next)) return std::nullopt;
  return next;
}

double StepFromSineCosine(const TSineCosine& sc, const TDrawConstants& constants) {
  double next;
  if (FastStep(sc, constants, next)) [[likely]]
    return next;
  return ExtendedStepFromSineCosine(sc, constants);
}

void ApproximateRule(double state, TSineCosineApproximation& rule) {
  rule.Given = ApproximateSineCosine(state, rule.Values);
}

namespace {

// The family's sine and cosine of the State, the long way.
TSineCosine FamilySineCosine(const TSineCosineApproximation& rule, double state, const TSineCosineCorrections& family) {
  const TSineCosine values = rule.Given ? RoundedSineCosine(rule.Values, state) : ReducedSineCosine(state);
  return CorrectedSineCosine(values, state, family);
}

}  // namespace

std::optional<double> FastStepFromApproximation(const TFastSineCosine& rule, const TDrawConstants& constants) {
  double next;
  if (!FastStepFromRule(rule, constants, next)) return std::nullopt;
  return next;
}

double StepFromRule(const TSineCosineApproximation& rule, double state, const TSineCosineCorrections& family,
                    const TDrawConstants& constants) {
  double next;
  if (rule.Given && FastStepFromRule(rule.Values, constants, next)) [[likely]]
    return next;
  return StepFromSineCosine(FamilySineCosine(rule, state, family), constants);
}

double StepFromSineCosine(const TSineCosine& sc, const TCoefficients& coefficients) {
  return StepFromSineCosine(sc, ExtendedDrawConstants(coefficients, 0));
}

std::int64_t ExtendedDrawFromSine(const TExtended& sine, const TDrawConstants& constants, TAddOne addOne) {
  TExtended v = ExtendedMultiply(sine, constants.Scale);
  v = ExtendedAbs(v);
  if (addOne == TAddOne::Yes) v = ExtendedAdd(v, ExtendedFromInteger(1));
  return ExtendedTruncate(v);
}

std::optional<std::int64_t> FastDrawFromSine(const TExtended& sine, const TDrawConstants& constants, TAddOne addOne) {
  std::int64_t drawn;
  if (!FastDraw(sine, constants, addOne, drawn)) return std::nullopt;
  return drawn;
}

std::int64_t DrawFromSine(const TExtended& sine, const TDrawConstants& constants, TAddOne addOne) {
  std::int64_t drawn;
  if (FastDraw(sine, constants, addOne, drawn)) [[likely]]
    return drawn;
  return ExtendedDrawFromSine(sine, constants, addOne);
}

std::optional<std::int64_t> FastDrawFromApproximation(const TFastSineCosine& rule, const TDrawConstants& constants,
                                                      TAddOne addOne) {
  std::int64_t drawn;
  if (!FastDrawFromRule(rule, constants, addOne, drawn)) return std::nullopt;
  return drawn;
}

std::int64_t DrawFromRule(const TSineCosineApproximation& rule, double state, const TSineCosineCorrections& family,
                          const TDrawConstants& constants, TAddOne addOne) {
  std::int64_t drawn;
  if (rule.Given && FastDrawFromRule(rule.Values, constants, addOne, drawn)) [[likely]]
    return drawn;
  return DrawFromSine(FamilySineCosine(rule, state, family).Sine, constants, addOne);
}

std::int64_t DrawFromSine(const TExtended& sine, std::int32_t scale, TAddOne addOne) {
  return DrawFromSine(sine, ExtendedDrawConstants(StandardCoefficients, scale), addOne);
}

const TSineCosineApproximation& TPortableGenerator::RuleOf(double argument) {
  const auto bits = BitCast<std::uint64_t>(argument);
  if (!Cached || CachedArgument != bits) {
    ApproximateRule(argument, CachedValues);
    CachedArgument = bits;
    Cached = true;
  }
  return CachedValues;
}

void TPortableGenerator::SetSeed(std::int32_t seed) { State = seed; }

void TPortableGenerator::NextState(const TCoefficients& coefficients) {
  State = StepFromRule(RuleOf(State), State, *Family, Constants.Of(coefficients, 0));
}

std::int64_t TPortableGenerator::Draw(std::int32_t scale, TAddOne addOne, const TCoefficients& coefficients) {
  const TDrawConstants& constants = Constants.Of(coefficients, scale);
  State = StepFromRule(RuleOf(State), State, *Family, constants);
  return DrawFromRule(RuleOf(State), State, *Family, constants, addOne);
}
