#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "generator/BitCast.h"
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

// A draw row's coefficients and scale in the extended format. A row draws
// many times with the same ones, and converting them at every step cost
// about as much as one of the step's products.
struct TDrawConstants {
  TExtended Sine;
  TExtended SquaredCosine;
  TExtended Cosine;
  TExtended Scale;
  // The coefficients as whole numbers for the fast step, all 0 unless each
  // is a whole number from 1 to 4096; |scale| for the fast draw.
  std::uint32_t SineWeight = 0;
  std::uint32_t SquaredCosineWeight = 0;
  std::uint32_t CosineWeight = 0;
  std::uint32_t ScaleMagnitude = 0;
};
TDrawConstants ExtendedDrawConstants(const TCoefficients& coefficients, std::int32_t scale);
double StepFromSineCosine(const TSineCosine& sineCosine, const TDrawConstants& constants);
std::int64_t DrawFromSine(const TExtended& sine, const TDrawConstants& constants, TAddOne addOne);

// The step and the draw the long way, one extended operation after another,
// and the short way: the exact value of the step's formula (or of the
// product) and a bound on how far the operations' roundings can take the
// result from it, giving nothing when a double's rounding boundary (or an
// integer) lies within that bound. StepFromSineCosine and DrawFromSine take
// the short way and fall back on the long one; they are here for the tests.
double ExtendedStepFromSineCosine(const TSineCosine& sineCosine, const TDrawConstants& constants);
std::int64_t ExtendedDrawFromSine(const TExtended& sine, const TDrawConstants& constants, TAddOne addOne);
std::optional<double> FastStepFromSineCosine(const TSineCosine& sineCosine, const TDrawConstants& constants);
std::optional<std::int64_t> FastDrawFromSine(const TExtended& sine, const TDrawConstants& constants, TAddOne addOne);

// The step and the draw need a family's sine and cosine only to within a
// bound, so they start from the fast path's approximation of the rule's
// (FastSineCosineApproximation), before any rounding: a family's unit gives
// the rule's value or a neighbour (generator/SineCosineCorrections.h), and
// nearly always every value that near gives the same State and integer.
// Only where one might not are the values rounded and the family's table
// looked up. Outside the fast path's range there is no approximation.
struct TSineCosineApproximation {
  TFastSineCosine Values;
  bool Given = false;
};
// Into rule in place: handed back as a record it went through the stack,
// and reading it back in other pieces than it was written stalled the
// processor for about a tenth of a variant's time.
void ApproximateRule(double state, TSineCosineApproximation& rule);
double StepFromRule(const TSineCosineApproximation& rule, double state, const TSineCosineCorrections& family,
                    const TDrawConstants& constants);
std::int64_t DrawFromRule(const TSineCosineApproximation& rule, double state, const TSineCosineCorrections& family,
                          const TDrawConstants& constants, TAddOne addOne);
// Their short ways, for the tests: the State (the integer) that every value
// within the bound gives, or nothing.
std::optional<double> FastStepFromApproximation(const TFastSineCosine& rule, const TDrawConstants& constants);
std::optional<std::int64_t> FastDrawFromApproximation(const TFastSineCosine& rule, const TDrawConstants& constants,
                                                      TAddOne addOne);

// The constants of the rows asked for, converted again only when a row's
// coefficients or scale differ from those kept in its place. A variant
// draws from some fifteen rows in turn, one draw from most, so keeping only
// the last row's converted them at nearly every draw.
class TDrawConstantsCache {
 public:
  const TDrawConstants& Of(const TCoefficients& coefficients, std::int32_t scale) {
    TEntry& entry = Entries[Place(coefficients, scale)];
    if (!entry.Valid || scale != entry.Scale || !SameBits(coefficients, entry.Coefficients)) [[unlikely]] {
      entry.Constants = ExtendedDrawConstants(coefficients, scale);
      entry.Coefficients = coefficients;
      entry.Scale = scale;
      entry.Valid = true;
    }
    return entry.Constants;
  }

 private:
  static constexpr int kPlaceBits = 5;
  static std::size_t Place(const TCoefficients& coefficients, std::int32_t scale) {
    const std::uint32_t key = static_cast<std::uint32_t>(scale) ^ BitCast<std::uint32_t>(coefficients.Sine);
    return (key * 0x9E3779B1u) >> (32 - kPlaceBits);
  }
  static bool SameBits(const TCoefficients& a, const TCoefficients& b) {
    return BitCast<std::uint32_t>(a.Sine) == BitCast<std::uint32_t>(b.Sine) &&
           BitCast<std::uint32_t>(a.SquaredCosine) == BitCast<std::uint32_t>(b.SquaredCosine) &&
           BitCast<std::uint32_t>(a.Cosine) == BitCast<std::uint32_t>(b.Cosine);
  }

  struct TEntry {
    bool Valid = false;
    TCoefficients Coefficients{};
    std::int32_t Scale = 0;
    TDrawConstants Constants;
  };
  TEntry Entries[std::size_t{1} << kPlaceBits];
};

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
  // The approximation of the rule's sine and cosine of an argument, kept
  // from the last one asked: a draw takes the sine of the new State, and
  // the next step takes the sine and cosine of that same State.
  const TSineCosineApproximation& RuleOf(double argument);

  double& State;
  const TSineCosineCorrections* Family;
  std::uint64_t CachedArgument = 0;
  bool Cached = false;
  TSineCosineApproximation CachedValues;
  TDrawConstantsCache Constants;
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
    ApproximateRule(State[lane], Values[lane]);
  }

  void Draw(std::int32_t scale, TAddOne addOne, const TCoefficients& coefficients, unsigned active,
            std::int64_t (&drawn)[N]) {
    const TDrawConstants& constants = Constants.Of(coefficients, scale);
    for (std::size_t lane = 0; lane < N; ++lane) {
      if (active & (1u << lane)) State[lane] = StepFromRule(Values[lane], State[lane], *Family, constants);
    }
    for (std::size_t lane = 0; lane < N; ++lane) {
      if (active & (1u << lane)) ApproximateRule(State[lane], Values[lane]);
    }
    for (std::size_t lane = 0; lane < N; ++lane) {
      if (active & (1u << lane)) drawn[lane] = DrawFromRule(Values[lane], State[lane], *Family, constants, addOne);
    }
  }

  double CurrentState(std::size_t lane) const { return State[lane]; }

 private:
  const TSineCosineCorrections* Family;
  TDrawConstantsCache Constants;
  double State[N] = {};
  TSineCosineApproximation Values[N] = {};  // of the rule's sine and cosine of State
};
