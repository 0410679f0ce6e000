#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "generator/DrawnVariant.h"

// The survey's listing: a CSV with LF line ends that anyone can recompute
// from the draw sequence alone, and whose SHA-256 pins every variant of the
// seeds it lists. The header names every column; then one line per seed in
// rising order: the seed, then the drawn values of each field in the order
// and under the column names of VariantFields.h (the coordinates as drawn:
// LvCoords 1..500, X row then Y row; the high-voltage draws 0..18, of which
// the sheet prints d / 2 + 0.5), integers in plain decimal, the letters
// "A".."D" as letters.

// The header line, with its LF.
std::string ListingHeader();

// Room enough for any line, even with every value as wide as a 32-bit
// integer can be written (the drawn ones never exceed three digits).
inline constexpr std::size_t kMaxListingLine = (kDrawnValues + 1) * 12 + 8;

// Writes the seed's line, with its LF, at out, which has kMaxListingLine
// bytes of room; returns the end of the line.
char* WriteListingLine(char* out, std::int32_t seed, const TDrawnVariant& variant);

// Appends the seed's line, with its LF.
void AppendListingLine(std::string& out, std::int32_t seed, const TDrawnVariant& variant);
