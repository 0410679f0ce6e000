#pragma once

#include <cstdint>

#include "generator/Coefficients.h"
#include "generator/EmulatedSineCosine.h"
#include "generator/Rounding.h"
#include "generator/SineCosineCorrections.h"

// TPortableGenerator is the generator every sheet is drawn with: the
// recurrence of TSineCosineGenerator on the same State, with the extended
// arithmetic done in software (TExtended) and FSIN and FCOS as one family's
// unit computes them (EmulatedSineCosine), by default the family that
// defines the variants. No floating-point instruction touches a value, so
// neither the processor nor the compiler's choices can move one: a code
// gives one variant on every processor. Like TSineCosineGenerator it works
// on a State it does not own.
// The arithmetic of one step, given the sine and cosine of S: the new State.
double StepFromSineCosine(const TSineCosine& sineCosine, const TCoefficients& coefficients);
// The arithmetic of a draw, given the sine of the new State: the integer.
std::int64_t DrawFromSine(const TExtended& sine, std::int32_t scale, TAddOne addOne);

class TPortableGenerator {
 public:
  // family: TRounding::Amd or TRounding::Intel (std::invalid_argument else).
  explicit TPortableGenerator(double& state, TRounding family = kDefaultRounding)
      : State(state), Family(&SineCosineCorrections(family)) {}

  // State := seed, exactly.
  void SetSeed(std::int32_t seed);
  // One step with the given coefficients.
  void NextState(const TCoefficients& coefficients);
  // One step, then Trunc(|sin(State) * scale| (+ 1)) in extended precision.
  std::int64_t Draw(std::int32_t scale, TAddOne addOne = TAddOne::No,
                    const TCoefficients& coefficients = StandardCoefficients);

 private:
  // The sine and cosine of an argument, kept from the last one asked: a
  // draw takes the sine of the new State, and the next step takes the sine
  // and cosine of that same State.
  const TSineCosine& SineCosineOf(double argument);

  double& State;
  const TSineCosineCorrections* Family;
  std::uint64_t CachedArgument = 0;
  bool Cached = false;
  TSineCosine CachedValues;
};
