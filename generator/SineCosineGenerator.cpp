#include "generator/SineCosineGenerator.h"

void TSineCosineGenerator::SetSeed(std::int32_t seed) { State = seed; }
void TSineCosineGenerator::NextState(const TCoefficients&) {}
std::int64_t TSineCosineGenerator::Draw(std::int32_t, TAddOne, const TCoefficients&) { return 0; }
