/*
 * Turns a seed and its drawn variant into one CSV line and builds the header above such lines.
 * Each value is written with the comma before it, so the seed alone starts without one. The column
 * order stands twice, in the header's names and in the order of the writes, and both must change
 * together; any change of bytes also changes the listing's SHA-256.
 */
#include "survey/SurveyListing.h"

#include <array>
#include <charconv>
#include <cstring>

namespace {

void AppendNames(std::string& out, const char* stem, int count) {
  for (int i = 1; i <= count; ++i) out += std::string(",") + stem + std::to_string(i);
}

// Nearly every value of a line is below 1000; its text with the comma
// before it is looked up rather than converted, and copied as four bytes.
struct TSmallNumbers {
  struct TEntry {
    char Text[4];  // ",7", ",42" or ",500", padded
    std::uint8_t Length;
  };
  std::array<TEntry, 1000> Entries{};
  TSmallNumbers() {
    for (int v = 0; v < 1000; ++v) {
      TEntry& entry = Entries[static_cast<std::size_t>(v)];
      entry.Text[0] = ',';
      const auto result = std::to_chars(entry.Text + 1, entry.Text + 4, v);
      entry.Length = static_cast<std::uint8_t>(result.ptr - entry.Text);
    }
  }
};

const TSmallNumbers kSmall;

// Returns the end of the text, where the next value starts: 42 writes ",42" and advances by 3.
// Negative values and those from 1000 up are converted, taking at most 12 bytes with the comma.
inline char* WriteNumber(char* out, std::int32_t value) {
  if (value >= 0 && value < 1000) {
    const TSmallNumbers::TEntry& entry = kSmall.Entries[static_cast<std::size_t>(value)];
    // Copies four bytes whatever the length, so out needs room for four; after ",7" the two spare
    // bytes are overwritten by what follows.
    std::memcpy(out, entry.Text, 4);
    return out + entry.Length;
  }
  *out++ = ',';
  return std::to_chars(out, out + 11, value).ptr;
}

template <std::size_t N>
char* WriteAll(char* out, const std::array<std::int32_t, N>& values) {
  for (const std::int32_t v : values) out = WriteNumber(out, v);
  return out;
}

}  // namespace

std::string ListingHeader() {
  std::string header = "seed";
  AppendNames(header, "lv_x", 8);
  AppendNames(header, "lv_y", 8);
  AppendNames(header, "lv_consumer", 7);
  AppendNames(header, "hv_x", 6);
  AppendNames(header, "hv_y", 6);
  AppendNames(header, "hv_consumer", 25);
  header += ",voltage_deviation1,voltage_deviation2,city,house_type,house_count,short_circuit_power,"
            "soil_resistivity,letter1,letter2,development_prospect\n";
  return header;
}

char* WriteListingLine(char* out, std::int32_t seed, const TDrawnVariant& v) {
  out = std::to_chars(out, out + 11, seed).ptr;
  out = WriteAll(out, v.LvCoords);
  out = WriteAll(out, v.LvConsumerIdx);
  out = WriteAll(out, v.HvDraws);
  out = WriteAll(out, v.HvConsumerIdx);
  for (const std::int32_t value : {v.VoltageDeviation1, v.VoltageDeviation2, v.CityIdx, v.HouseTypeIdx,
                                   v.HouseCount, v.ShortCircuitPower, v.SoilResistivity}) {
    out = WriteNumber(out, value);
  }
  *out++ = ',';
  *out++ = static_cast<char>(v.SubstationLetter1);
  *out++ = ',';
  *out++ = static_cast<char>(v.SubstationLetter2);
  out = WriteNumber(out, v.DevelopmentProspect);
  *out++ = '\n';
  return out;
}

void AppendListingLine(std::string& out, std::int32_t seed, const TDrawnVariant& variant) {
  const std::size_t start = out.size();
  out.resize(start + kMaxListingLine);
  // Cuts the string back from the largest possible line to the bytes written, so no padding enters
  // the listing.
  out.resize(static_cast<std::size_t>(WriteListingLine(out.data() + start, seed, variant) - out.data()));
}
