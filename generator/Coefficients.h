#pragma once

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
