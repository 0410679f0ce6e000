// The generator's worked examples: what every generator of the variants must
// draw, State bit for bit. WorkedExamplesSuite.h holds the tests of them for
// the generators that step a caller's State.
#pragma once

#include <cstdint>

#include "generator/Coefficients.h"

// A first draw after SetSeed(0): the step from 0 gives the sum of the
// weights (sin 0 = 0, cos 0 = 1), and the draw is |sin State| * scale.
struct TFirstDraw {
  std::int32_t Scale;
  TAddOne AddOne;
  TCoefficients Coefficients;
  std::int64_t Result;
  double State;
};

inline constexpr TFirstDraw kDrawsFromZero[]{
    {500, TAddOne::Yes, StandardCoefficients, 480, 350.0},
    {6, TAddOne::No, SmallCoefficients, 2, 35.0},
};

// The first five draws of seed 23 at scale 500 with one added, State bit for bit.
struct TSeed23Draw {
  double State;
  std::int64_t Result;
};

inline constexpr TSeed23Draw kSeed23[]{
    {-107.76478795600453, 407}, {73.34637654248415, 444},  {-115.23727523895752, 422},
    {-106.9879512637116, 87},   {324.46667543258826, 387},
};
