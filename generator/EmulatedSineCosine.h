#pragma once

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
// Computed on integers alone (fixed point on 128 bits, good to about
// 2^-120), so every processor gets the same bits. Arguments of magnitude 2^63
// or more give 0 and 0, as the generator takes a refused argument; the
// argument is finite.
TSineCosine ReducedSineCosine(double argument);

// FSIN and FCOS as a family's unit computes them: the rule above, with the
// values of the family's correction table where its result is one unit in
// the last place away from the rule's and the difference would reach a State
// or a drawn integer of a task code (generator/SineCosineCorrections.h).
TSineCosine EmulatedSineCosine(double argument, const TSineCosineCorrections& family);
