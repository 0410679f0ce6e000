#include "survey/SurveyListing.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <string_view>

namespace {

// The columns of a field: its stems ("lv_x|lv_y") share its entries out
// evenly, each numbered from 1; a single entry takes its stem alone.
void AppendColumns(std::string& out, std::string_view stems, std::size_t entries) {
  const std::size_t count = static_cast<std::size_t>(std::count(stems.begin(), stems.end(), '|')) + 1;
  for (std::size_t start = 0; start <= stems.size();) {
    const std::size_t end = std::min(stems.find('|', start), stems.size());
    const std::string_view stem = stems.substr(start, end - start);
    if (entries == 1) {
      out.append(",").append(stem);
    } else {
      for (std::size_t i = 1; i <= entries / count; ++i) out.append(",").append(stem).append(std::to_string(i));
    }
    start = end + 1;
  }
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

// A field's values as the table's Listed column says: numbers, or a letter
// as its byte.
template <std::size_t N>
char* WriteNumber(char* out, const TNumberedFrom1<std::int32_t, N>& values) {
  for (const std::int32_t v : values.Items) out = WriteNumber(out, v);
  return out;
}
inline char* WriteLetter(char* out, std::int32_t letter) {
  *out++ = ',';
  *out++ = static_cast<char>(letter);
  return out;
}

}  // namespace

std::string ListingHeader() {
  std::string header = "seed";
#define QUEST_LISTING_COLUMNS(Target, Drawn, Entries, Text, Width, Name, Columns, ...) \
  AppendColumns(header, Columns, Entries);
  QUEST_VARIANT_FIELDS(QUEST_LISTING_COLUMNS)
#undef QUEST_LISTING_COLUMNS
  header += '\n';
  return header;
}

char* WriteListingLine(char* out, std::int32_t seed, const TDrawnVariant& v) {
  out = std::to_chars(out, out + 11, seed).ptr;
#define QUEST_LISTING_VALUES(Target, Drawn, Entries, Text, Width, Name, Columns, Listed, ...) \
  out = Write##Listed(out, v.Drawn);
  QUEST_VARIANT_FIELDS(QUEST_LISTING_VALUES)
#undef QUEST_LISTING_VALUES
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
