#pragma once

#include <cstdint>
#include <string>

#include "generator/DrawnVariant.h"

// The survey's listing: a CSV with LF line ends that anyone can recompute
// from the draw sequence alone, and whose SHA-256 pins every variant of the
// seeds it lists. The header names every column; then one line per seed in
// rising order: the seed, the 16 LvCoords (X row, then Y row), the 7
// LvConsumerIdx, the 12 high-voltage draws as drawn (0..18; the sheet prints
// d / 2 + 0.5), the 25 HvConsumerIdx, VoltageDeviation1, VoltageDeviation2,
// CityIdx, HouseTypeIdx, HouseCount, ShortCircuitPower, SoilResistivity, the
// two letters "A".."D" and DevelopmentProspect; integers in plain decimal.

// The header line, with its LF.
std::string ListingHeader();

// Appends the seed's line, with its LF.
void AppendListingLine(std::string& out, std::int32_t seed, const TDrawnVariant& variant);
