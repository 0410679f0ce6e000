#pragma once

#include <cstdint>

#include "generator/Coefficients.h"
#include "generator/EmulatedSineCosine.h"

// TPortableGenerator computes what TSineCosineGenerator computes, bit for
// bit, on any processor: the same recurrence on the same State, with the
// extended arithmetic done in software (TExtended) and FSIN and FCOS
// emulated (EmulatedSineCosine). No floating-point instruction touches a
// value, so neither the processor nor the compiler's choices can move one.
// Like TSineCosineGenerator it works on a State it does not own.
// The arithmetic of one step, given the sine and cosine of S: the new State.
double StepFromSineCosine(const TSineCosine& sineCosine, const TCoefficients& coefficients);
// The arithmetic of a draw, given the sine of the new State: the integer.
std::int64_t DrawFromSine(const TExtended& sine, std::int32_t scale, TAddOne addOne);

class TPortableGenerator {
 public:
  explicit TPortableGenerator(double& state) : State(state) {}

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
  std::uint64_t CachedArgument = 0;
  bool Cached = false;
  TSineCosine CachedValues;
};
