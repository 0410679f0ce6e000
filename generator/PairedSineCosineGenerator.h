#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "generator/SineCosineGenerator.h"
#include "generator/X87.h"

// TPairedSineCosineLanes draws what TSineCosineGenerator draws, for drawing
// millions of seeds with this processor's own unit: where that step takes
// FSIN, FCOS and FCOS of the state and the draw one more FSIN of the new
// state, this one takes FSIN and FCOS of each new state once and keeps both,
// the sine for the draw and both for the next step. The arithmetic after the
// sine and cosine is the x87 generator's, operation for operation, and the
// truncation gives the same integer without switching the control word.
//
// Not FSINCOS, though it would be faster: on an Intel unit FSINCOS does not
// always return FSIN's sine and FCOS's cosine (the whole code space drawn
// with it gives another listing), and the unit is here to be compared as the
// x87 generator uses it.
//
// It draws N seeds at once, one lane each (see RunDrawSequenceInLanes): a
// step has to wait for the sine and cosine before it, and the processor fills that
// wait with the other lanes' steps. It owns its states and holds the x87
// control word at 64-bit precision and rounding to nearest for its whole
// life (one thread, one generator) instead of at every draw.
template <std::size_t N>
class TPairedSineCosineLanes {
 public:
  static constexpr std::size_t Lanes = N;

  TPairedSineCosineLanes() = default;
  TPairedSineCosineLanes(const TPairedSineCosineLanes&) = delete;
  TPairedSineCosineLanes& operator=(const TPairedSineCosineLanes&) = delete;

  void SetSeed(std::size_t lane, std::int32_t seed) {
    State[lane] = seed;
    SineCosine(lane);
  }

  void Draw(std::int32_t scale, TAddOne addOne, const TCoefficients& coefficients, unsigned active,
            std::int64_t (&drawn)[N]) {
    for (std::size_t lane = 0; lane < N; ++lane) {
      if (active & (1u << lane)) Step(lane, coefficients);
    }
    for (std::size_t lane = 0; lane < N; ++lane) {
      if ((active & (1u << lane)) == 0) continue;
      long double v = Sine[lane] * static_cast<long double>(scale);
      v = std::fabs(v);
      if (addOne == TAddOne::Yes) v = v + 1.0L;
      drawn[lane] = X87::TruncateNonNegative(v);
    }
  }

  double CurrentState(std::size_t lane) const { return State[lane]; }

 private:
  void Step(std::size_t lane, const TCoefficients& coefficients) {
    const long double sine = Sine[lane];
    const long double cosine = Cosine[lane];
    long double a = sine * coefficients.Sine;
    long double b = cosine * cosine;
    b = b * coefficients.SquaredCosine;
    a = b + a;
    const long double d = cosine * coefficients.Cosine;
    const long double r = d + a;
    State[lane] = static_cast<double>(r);
    SineCosine(lane);
  }

  void SineCosine(std::size_t lane) {
    Sine[lane] = X87::Sin(State[lane]);
    Cosine[lane] = X87::Cos(State[lane]);
  }

  X87::TControlWordGuard Guard;  // first, so it is set before any arithmetic
  double State[N] = {};
  long double Sine[N] = {};  // FSIN and FCOS of State
  long double Cosine[N] = {};
};

// One lane, with the interface of TSineCosineGenerator.
class TPairedSineCosineGenerator {
 public:
  void SetSeed(std::int32_t seed) { Lane.SetSeed(0, seed); }

  std::int64_t Draw(std::int32_t scale, TAddOne addOne = TAddOne::No,
                    const TCoefficients& coefficients = StandardCoefficients) {
    std::int64_t drawn[1];
    Lane.Draw(scale, addOne, coefficients, 1u, drawn);
    return drawn[0];
  }

  double CurrentState() const { return Lane.CurrentState(0); }

 private:
  TPairedSineCosineLanes<1> Lane;
};
