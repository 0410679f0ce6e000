#pragma once

#include <cstddef>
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

// TPortableLanes draws what TPortableGenerator draws for N seeds at once, one
// lane each (see RunDrawSequenceInLanes), for drawing millions of seeds: a
// step waits for the sine and cosine before it and they for the step, and
// the processor fills those waits with the other lanes' work. It owns its
// states; each keeps the sine and cosine of its State, as the generator does.
template <std::size_t N>
class TPortableLanes {
 public:
  static constexpr std::size_t Lanes = N;

  // family: TRounding::Amd or TRounding::Intel (std::invalid_argument else).
  explicit TPortableLanes(TRounding family = kDefaultRounding) : Family(&SineCosineCorrections(family)) {}

  void SetSeed(std::size_t lane, std::int32_t seed) {
    State[lane] = seed;
    Values[lane] = EmulatedSineCosine(State[lane], *Family);
  }

  void Draw(std::int32_t scale, TAddOne addOne, const TCoefficients& coefficients, unsigned active,
            std::int64_t (&drawn)[N]) {
    for (std::size_t lane = 0; lane < N; ++lane) {
      if (active & (1u << lane)) State[lane] = StepFromSineCosine(Values[lane], coefficients);
    }
    for (std::size_t lane = 0; lane < N; ++lane) {
      if (active & (1u << lane)) Values[lane] = EmulatedSineCosine(State[lane], *Family);
    }
    for (std::size_t lane = 0; lane < N; ++lane) {
      if (active & (1u << lane)) drawn[lane] = DrawFromSine(Values[lane].Sine, scale, addOne);
    }
  }

  double CurrentState(std::size_t lane) const { return State[lane]; }

 private:
  const TSineCosineCorrections* Family;
  double State[N] = {};
  TSineCosine Values[N] = {};  // the sine and cosine of State
};
