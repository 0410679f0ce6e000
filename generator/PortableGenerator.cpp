#include "generator/PortableGenerator.h"

#include <bit>

#include "generator/Extended.h"
#include "generator/BitCast.h"

TDrawConstants ExtendedDrawConstants(const TCoefficients& coefficients, std::int32_t scale) {
  return {ExtendedFromDouble(coefficients.Sine), ExtendedFromDouble(coefficients.SquaredCosine),
          ExtendedFromDouble(coefficients.Cosine), ExtendedFromInteger(scale)};
}

double StepFromSineCosine(const TSineCosine& sc, const TDrawConstants& constants) {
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

double StepFromSineCosine(const TSineCosine& sc, const TCoefficients& coefficients) {
  return StepFromSineCosine(sc, ExtendedDrawConstants(coefficients, 0));
}

std::int64_t DrawFromSine(const TExtended& sine, std::int32_t scale, TAddOne addOne) {
  return DrawFromSine(sine, ExtendedDrawConstants(StandardCoefficients, scale), addOne);
}

std::int64_t DrawFromSine(const TExtended& sine, const TDrawConstants& constants, TAddOne addOne) {
  TExtended v = ExtendedMultiply(sine, constants.Scale);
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
  const TDrawConstants& constants = Constants.Of(coefficients, scale);
  State = StepFromSineCosine(SineCosineOf(State), constants);
  return DrawFromSine(SineCosineOf(State).Sine, constants, addOne);
}
