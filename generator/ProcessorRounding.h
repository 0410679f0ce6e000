#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "generator/Rounding.h"

// Which family this processor's x87 unit rounds FSIN and FCOS as. Every value
// of every family's table (the union of their arguments) is computed with the
// unit and compared with the family's value: a unit of the family gives all
// of them, and the families' tables differ in enough places that no unit
// gives all of two. Some 125,000 arguments: a few tens of milliseconds.

struct TFamilyTrial {
  TRounding Family = TRounding::Amd;
  std::size_t Values = 0;  // the table's values tried
  std::size_t Differ = 0;  // of them, those the unit gives otherwise
};

struct TProcessorTrial {
  bool HasUnit = false;                // false: nothing was tried
  std::vector<TFamilyTrial> Families;  // in the order of kRoundingFamilies
  std::optional<TRounding> Family;     // the family whose every value the unit gives
};

TProcessorTrial TryProcessorRounding();
