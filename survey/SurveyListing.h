#pragma once

#include <cstddef>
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

// Room enough for any line, even with every value as wide as a 32-bit
// integer can be written (the drawn ones never exceed three digits).
inline constexpr std::size_t kMaxListingLine = 71 * 12 + 8;

// Writes the seed's line, with its LF, at out, which has kMaxListingLine
// bytes of room; returns the end of the line.
char* WriteListingLine(char* out, std::int32_t seed, const TDrawnVariant& variant);

// Appends the seed's line, with its LF.
void AppendListingLine(std::string& out, std::int32_t seed, const TDrawnVariant& variant);
