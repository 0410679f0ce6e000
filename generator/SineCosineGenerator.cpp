#include "generator/SineCosineGenerator.h"

#include <cmath>

#include "generator/X87.h"

namespace {

// One step of the recurrence; the caller holds the control-word guard. Every
// line is one extended operation rounded to 64 bits of significand, in the
// order and grouping that define the sequences: a different grouping of the
// sums rounds differently, and a step magnifies any difference.
void Step(double& state, const TCoefficients& coefficients) {
  const long double s = state;
  long double a = X87::Sin(s) * coefficients.Sine;
  const long double cosine = X87::Cos(s);
  long double b = cosine * cosine;
  b = b * coefficients.SquaredCosine;
  a = b + a;
  // FCOS is taken a second time for the last term: every variant issued so
  // far was drawn with this instruction sequence, and sheets already issued
  // must come out the same. It returns the same value as above; keeping the
  // sequence literal leaves nothing to argue about when a sheet is checked.
  const long double d = X87::Cos(s) * coefficients.Cosine;
  const long double r = d + a;
  // The only rounding to double of the step.
  state = static_cast<double>(r);
}

}  // namespace

void TSineCosineGenerator::SetSeed(std::int32_t seed) { State = seed; }

void TSineCosineGenerator::NextState(const TCoefficients& coefficients) {
  X87::TControlWordGuard guard;
  Step(State, coefficients);
}

std::int64_t TSineCosineGenerator::Draw(std::int32_t scale, TAddOne addOne, const TCoefficients& coefficients) {
  X87::TControlWordGuard guard;
  Step(State, coefficients);
  long double v = X87::Sin(State) * static_cast<long double>(scale);
  v = std::fabs(v);
  if (addOne == TAddOne::Yes) v = v + 1.0L;
  std::int64_t result = static_cast<std::int64_t>(v);
  X87::Settle(result);
  return result;
}
