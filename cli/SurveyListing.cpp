/*
 * Builds the survey's CSV as text: ListingHeader gives the column names and AppendListingLine one
 * seed's values. The two agree only by their order, 71 columns in each, so a column added or moved
 * in one has to change in the other. Values go through AppendNumber, which writes the comma before
 * the number; the seed, having none before it, is converted separately.
 */
#include "cli/SurveyListing.h"

#include <array>
#include <charconv>

namespace {

// Numbers the names from 1 and puts a comma before each: stem "hv_x" with count 6 appends ",hv_x1"
// to ",hv_x6".
void AppendNames(std::string& out, const char* stem, int count) {
  for (int i = 1; i <= count; ++i) out += std::string(",") + stem + std::to_string(i);
}

// The drawn values stay below 1000, and most lines are made of them; their
// texts are looked up rather than converted.
struct TSmallNumbers {
  // The length is a plain number, not a digit, and the text has no terminator: 42 is stored as
  // '4', '2', 0, 2.
  std::array<std::array<char, 4>, 1000> Text{};  // digits, then the length in the last byte
  TSmallNumbers() {
    for (int v = 0; v < 1000; ++v) {
      auto& t = Text[static_cast<std::size_t>(v)];
      const auto result = std::to_chars(t.data(), t.data() + 3, v);
      t[3] = static_cast<char>(result.ptr - t.data());
    }
  }
};

// Filled during static initialization and constant afterwards, so several threads may read it at
// once.
const TSmallNumbers kSmall;

inline void AppendNumber(std::string& out, std::int32_t value) {
  out += ',';
  // The lower bound matters too: a negative value cast to size_t would index far outside the
  // table.
  if (value >= 0 && value < 1000) {
    const auto& t = kSmall.Text[static_cast<std::size_t>(value)];
    out.append(t.data(), static_cast<std::size_t>(t[3]));
    return;
  }
  char digits[16];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, result.ptr);
}

template <std::size_t N>
void AppendAll(std::string& out, const std::array<std::int32_t, N>& values) {
  for (const std::int32_t v : values) AppendNumber(out, v);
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

// Appends without clearing out, so a caller can gather many lines in one string.
void AppendListingLine(std::string& out, std::int32_t seed, const TDrawnVariant& v) {
  char digits[16];
  const auto result = std::to_chars(digits, digits + sizeof digits, seed);
  out.append(digits, result.ptr);
  AppendAll(out, v.LvCoords);
  AppendAll(out, v.LvConsumerIdx);
  AppendAll(out, v.HvDraws);
  AppendAll(out, v.HvConsumerIdx);
  for (const std::int32_t value : {v.VoltageDeviation1, v.VoltageDeviation2, v.CityIdx, v.HouseTypeIdx,
                                   v.HouseCount, v.ShortCircuitPower, v.SoilResistivity}) {
    AppendNumber(out, value);
  }
  out += ',';
  // Letters are held as character codes and written as characters: 65 becomes A.
  out += static_cast<char>(v.SubstationLetter1);
  out += ',';
  out += static_cast<char>(v.SubstationLetter2);
  AppendNumber(out, v.DevelopmentProspect);
  out += '\n';
}
