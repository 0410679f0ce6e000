#pragma once

#include <cstdint>
#include <span>

#include "generator/Extended.h"

enum class TTrigFunction : std::uint8_t { Sine = 0, Cosine = 1 };

// One place where FSIN or FCOS does not follow the rule of
// ReducedSineCosine and the difference reaches a State or a drawn integer:
// the argument (a double, by its bits), the function and the processor's
// own result.
struct TSineCosineCorrection {
  std::uint64_t Argument;
  TTrigFunction Function;
  TExtended Value;
};

// The whole table, sorted by argument bits and then function. It is
// generated from the processor by tools/MakeSineCosineCorrections.cpp over
// every seed a task code can give, never edited by hand.
std::span<const TSineCosineCorrection> SineCosineCorrections();

// The table's values for this argument: none, its sine, its cosine, or both
// (sine first). Most arguments are answered by a bitmap without a search.
std::span<const TSineCosineCorrection> SineCosineCorrectionsOf(double argument);
