#include "generator/PortableGenerator.h"

#include <bit>

#include "generator/Extended.h"
#include "generator/BitCast.h"

double StepFromSineCosine(const TSineCosine& sc, const TCoefficients& coefficients) {
  // The same operations, in the same order and grouping, as the x87 step;
  // each one is rounded to 64 bits of significand, and only the new State
  // to double. FCOS is taken twice there and gives the same value both
  // times, so one cosine serves here.
  TExtended a = ExtendedMultiply(sc.Sine, ExtendedFromDouble(coefficients.Sine));
  TExtended b = ExtendedMultiply(sc.Cosine, sc.Cosine);
  b = ExtendedMultiply(b, ExtendedFromDouble(coefficients.SquaredCosine));
  a = ExtendedAdd(b, a);
  const TExtended d = ExtendedMultiply(sc.Cosine, ExtendedFromDouble(coefficients.Cosine));
  const TExtended r = ExtendedAdd(d, a);
  return ExtendedToDouble(r);
}

std::int64_t DrawFromSine(const TExtended& sine, std::int32_t scale, TAddOne addOne) {
  TExtended v = ExtendedMultiply(sine, ExtendedFromInteger(scale));
  v = ExtendedAbs(v);
  if (addOne == TAddOne::Yes) v = ExtendedAdd(v, ExtendedFromInteger(1));
  return ExtendedTruncate(v);
}

const TSineCosine& TPortableGenerator::SineCosineOf(double argument) {
  const auto bits = BitCast<std::uint64_t>(argument);
  if (!Cached || CachedArgument != bits) {
    CachedValues = EmulatedSineCosine(argument, *Family);
    CachedArgument = bits;
    Cached = true;
  }
  return CachedValues;
}

void TPortableGenerator::SetSeed(std::int32_t seed) { State = seed; }

void TPortableGenerator::NextState(const TCoefficients& coefficients) {
  State = StepFromSineCosine(SineCosineOf(State), coefficients);
}

std::int64_t TPortableGenerator::Draw(std::int32_t scale, TAddOne addOne,
                                      const TCoefficients& coefficients) {
  NextState(coefficients);
  return DrawFromSine(SineCosineOf(State).Sine, scale, addOne);
}
