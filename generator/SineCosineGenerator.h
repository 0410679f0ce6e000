#pragma once

#include <cstdint>

// The weights of the sine, the squared cosine and the cosine in one step.
// Small whole numbers held as single-precision constants, so each enters the
// extended arithmetic exactly.
struct TCoefficients {
  float Sine;
  float SquaredCosine;
  float Cosine;
};

inline constexpr TCoefficients StandardCoefficients{100.0f, 200.0f, 150.0f};
inline constexpr TCoefficients SmallCoefficients{10.0f, 20.0f, 15.0f};

enum class TAddOne : bool { No = false, Yes = true };

// TSineCosineGenerator advances a double State by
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
