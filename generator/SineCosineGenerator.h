#pragma once

#include <cstdint>

#include "generator/Coefficients.h"

// TSineCosineGenerator is this processor's own x87 unit at work, kept to
// compare a processor with the rounding families (TRounding::Processor); the
// sheets are drawn by TPortableGenerator, since FSIN and FCOS do not round
// alike on every x87 unit. It advances a double State by
//   State := ((cos^2 S * c2) + (sin S * c1)) + (cos S * c3)
// in x87 extended arithmetic (FSIN and FCOS, 64-bit precision, rounding to
// nearest), rounded once to double, and draws whole numbers from the sine of
// the new state. It works on a state that it does not own (the program
// state's State), reads no clock and no file, and sets the x87 control word
// itself for each operation, restoring the caller's afterwards.
class TSineCosineGenerator {
 public:
  explicit TSineCosineGenerator(double& state) : State(state) {}

  // State := seed, exactly.
  void SetSeed(std::int32_t seed);
  // One step with the given coefficients.
  void NextState(const TCoefficients& coefficients);
  // One step, then Trunc(|sin(State) * scale| (+ 1)) in extended precision.
  std::int64_t Draw(std::int32_t scale, TAddOne addOne = TAddOne::No,
                    const TCoefficients& coefficients = StandardCoefficients);

 private:
  double& State;
};
