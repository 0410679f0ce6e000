#pragma once

#include <cstdint>
#include <optional>

#include "generator/Extended.h"
#include "generator/SineCosineCorrections.h"

// What FSIN and FCOS return for one argument.
struct TSineCosine {
  TExtended Sine;
  TExtended Cosine;
};

// The rule that FSIN and FCOS follow on this generator's arguments: the
// argument is reduced by multiples of pi/2 with pi rounded to 66 significant
// bits (0x3.243F6A8885A308D3, the unit's own constant), exactly, and the
// sine and cosine of the reduced argument are rounded correctly to 64 bits.
// Computed on integers alone, so every processor gets the same bits.
// Arguments of magnitude 2^63 or more give 0 and 0, as the generator takes a
// refused argument; the argument is finite. Nearly every argument takes a
// fast path (FastReducedSineCosine); the few it leaves take the exact one
// (ExactReducedSineCosine), which gives the same bits.
TSineCosine ReducedSineCosine(double argument);

// The rule for every argument: the reduction and the series on 128-bit fixed
// point, good to about 2^-118.
TSineCosine ExactReducedSineCosine(double argument);

// The rule for arguments of magnitude 2^-12 to 2^24 (every seed a code gives
// and every State a step gives), with far fewer products: nothing when the
// argument is outside that range or when one of its two values lies too near
// a rounding boundary for the fast approximation to tell its rounding.
std::optional<TSineCosine> FastReducedSineCosine(double argument);

// The fast approximation before its rounding, for the tests: sin |r| and
// cos |r| of the reduced argument r in units of 2^-127, each within
// kFastSineCosineError of the true value, with the sign of r and the
// quadrant. Nothing outside the fast path's range.
struct TFastSineCosine {
  unsigned __int128 Sine = 0;
  unsigned __int128 Cosine = 0;
  bool ReducedNegative = false;
  std::uint64_t Quadrant = 0;
};
inline constexpr std::uint64_t kFastSineCosineError = std::uint64_t{1} << 45;  // 2^-82
std::optional<TFastSineCosine> FastSineCosineApproximation(double argument);
// The same into approximation; false outside the fast path's range.
bool ApproximateSineCosine(double argument, TFastSineCosine& approximation);
// ReducedSineCosine(argument) from its approximation: the approximation
// rounded, or the exact path where it lies too near a rounding boundary.
TSineCosine RoundedSineCosine(const TFastSineCosine& approximation, double argument);

// FSIN and FCOS as a family's unit computes them: the rule above, with the
// values of the family's correction table where its result is one unit in
// the last place away from the rule's and the difference would reach a State
// or a drawn integer of a task code (generator/SineCosineCorrections.h).
TSineCosine EmulatedSineCosine(double argument, const TSineCosineCorrections& family);
// The same from the rule's values for the argument (ReducedSineCosine's).
TSineCosine CorrectedSineCosine(TSineCosine rule, double argument, const TSineCosineCorrections& family);
