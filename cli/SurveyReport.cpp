#include "cli/SurveyReport.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "cli/CommandLine.h"
#include "cli/Translation.h"

namespace {

// Cuts the result at 255 characters, which is ample for the short numbers and cells made here;
// longer, translated texts go through Format.
std::string Text(const char* format, auto... values) {
  char line[256];
  std::snprintf(line, sizeof line, format, values...);
  return line;
}

std::string ValueText(const TDrawRow& row, std::int32_t value) {
  if (row.Kind == TRowKind::Letter) return std::string(1, static_cast<char>(value));
  return std::to_string(value);
}

// The first seeds of a list, and how many more there are.
std::string SeedList(const std::vector<std::int32_t>& seeds) {
  std::string text;
  for (std::size_t i = 0; i < std::min(seeds.size(), kExamplesShown); ++i) {
    text += (i == 0 ? "" : ", ") + std::to_string(seeds[i]);
  }
  if (seeds.size() > kExamplesShown) {
    text += ' ';
    text +=
        Format(ngettext("and %zu more", "and %zu more", seeds.size() - kExamplesShown), seeds.size() - kExamplesShown);
  }
  return text;
}

// A number with a comma for its decimal point where the reader writes one.
std::string Decimal(const char* format, double value, bool decimalComma) {
  std::string text = Text(format, value);
  // Relies on snprintf writing a point, which holds while LC_NUMERIC is "C". Each point is
  // replaced, so the format may hold no other text with one.
  if (decimalComma) std::replace(text.begin(), text.end(), '.', ',');
  return text;
}

// The table's cells: the field, its range, most/least, the most and the
// least frequent value with its share, and the top value.
using TCells = std::vector<std::string>;

TCells FieldCells(const TFieldStats& field, bool decimalComma) {
  const TDrawRow& row = *field.Row;
  const std::vector<std::int32_t> ordinary = OrdinaryValues(row);
  std::uint64_t total = field.Beyond;
  for (const std::uint64_t count : field.Counts) total += count;
  if (total == 0) return {FieldWords(row.Target), "-"};
  std::int32_t most = ordinary.front(), least = ordinary.front();
  std::size_t never = 0;
  for (const std::int32_t v : ordinary) {
    const std::uint64_t count = field.Counts[static_cast<std::size_t>(v)];
    if (count > field.Counts[static_cast<std::size_t>(most)]) most = v;
    if (count < field.Counts[static_cast<std::size_t>(least)]) least = v;
    if (count == 0) ++never;
  }
  const auto share = [&](std::int32_t v) {
    const double percent =
        100.0 * static_cast<double>(field.Counts[static_cast<std::size_t>(v)]) / static_cast<double>(total);
    return Text("%4s ", ValueText(row, v).c_str()) + Decimal("%6.3f%%", percent, decimalComma);
  };
  const double evenness = Evenness(field);
  const std::string ratio = evenness == 0 ? Format(_("never %zu"), never) : Decimal("%.2f", evenness, decimalComma);
  // A letter field past "A".."D" is shown by its numbers.
  const bool letters = row.Kind == TRowKind::Letter && field.Low >= 'A' && field.High <= 'D';
  const std::string range = letters ? ValueText(row, field.Low) + ".." + ValueText(row, field.High)
                                    : std::to_string(field.Low) + ".." + std::to_string(field.High);
  const std::int32_t top = TopValue(row);
  // A top value that an ordinary draw also gives (the soil resistivity's 155)
  // cannot be told apart by its value.
  const bool topAlone = std::find(ordinary.begin(), ordinary.end(), top) == ordinary.end();
  std::string topText =
      ValueText(row, top) + ": " +
      (topAlone ? std::to_string(field.Counts[static_cast<std::size_t>(top)]) : std::string(_("also drawn otherwise")));
  if (field.Beyond != 0) {
    topText += "  " + Format(_("(%llu values beyond any draw)"), static_cast<unsigned long long>(field.Beyond));
  }
  return {FieldWords(row.Target), range, ratio, share(most), share(least), topText};
}

// Rows laid out in columns two spaces apart, each as wide as its widest cell
// in characters (a Cyrillic letter is two bytes); the columns of numbers
// are right-aligned, the last is not padded.
std::string Table(const std::vector<TCells>& rows, const std::vector<bool>& right) {
  // The number of columns comes from right. A row may have fewer cells but not more, as the cell's
  // index is used for both vectors.
  std::vector<std::size_t> widths(right.size(), 0);
  for (const TCells& row : rows) {
    for (std::size_t i = 0; i < row.size(); ++i) widths[i] = std::max(widths[i], TextWidth(row[i]));
  }
  std::string table;
  for (const TCells& row : rows) {
    std::string line;
    for (std::size_t i = 0; i < row.size(); ++i) {
      // Padded by hand because printf's field widths count bytes and would set Cyrillic cells too
      // narrow.
      const std::string padding(widths[i] - TextWidth(row[i]), ' ');
      if (i != 0) line += "  ";
      // A right-aligned cell is padded even at the end of its row; a left-aligned one only when
      // another cell follows, so no line ends in blanks.
      line += right[i] ? padding + row[i] : row[i] + (i + 1 < row.size() ? padding : "");
    }
    table += line + "\n";
  }
  return table;
}

}  // namespace

std::string FieldWords(TDrawTarget target) {
  switch (target) {
#define QUEST_FIELD_WORDS(Target, Drawn, Entries, Text, Width, Name, Columns, Listed, Words, ...) \
  case TDrawTarget::Target: return _(Words);
    QUEST_VARIANT_FIELDS(QUEST_FIELD_WORDS)
#undef QUEST_FIELD_WORDS
    default: return FieldName(target);
  }
}

double Evenness(const TFieldStats& field) {
  // least starts at the largest value so that the first count replaces it. Counts of 120, 100 and
  // 80 give 120 / 80 = 1.5.
  std::uint64_t most = 0, least = UINT64_MAX;
  for (const std::int32_t v : OrdinaryValues(*field.Row)) {
    const std::uint64_t count = field.Counts[static_cast<std::size_t>(v)];
    most = std::max(most, count);
    least = std::min(least, count);
  }
  if (least == 0) return 0;
  return static_cast<double>(most) / static_cast<double>(least);
}

// Reads the flag that StartTranslation sets, so it has to be called after that; the other overload
// depends on its argument instead.
std::string SurveyReport(const TSurveyResult& result) { return SurveyReport(result, LocaleHasDecimalComma()); }

std::string SurveyReport(const TSurveyResult& r, bool decimalComma) {
  std::string report;
  // TRANSLATORS: the report's first three lines; keep their values lined up.
  report +=
      Format(_("seeds surveyed:     %llu (%d to %d)"), static_cast<unsigned long long>(r.Seeds), r.From, r.To) + "\n";
  report += Format(_("distinct variants:  %llu"), static_cast<unsigned long long>(r.DistinctVariants)) + "\n";
  report += Format(_("sharing a variant:  %llu seeds"), static_cast<unsigned long long>(r.SharedSeeds));
  if (r.SharedGroups.empty()) {
    report += "\n";
  } else {
    report += std::string(_(", the first of them:")) + "\n";
    for (const auto& group : r.SharedGroups) report += "  " + SeedList(group) + "\n";
  }
  report += "\n";
  // TRANSLATORS: the headings of the report's table; its columns are as
  // wide as their widest text, so any length does.
  std::vector<TCells> rows = {{_("field"), _("range"), _("most/least"), _("most frequent"), _("least frequent"),
                               _("top: drawn only when |sin| = 1")}};
  for (const TFieldStats& field : r.Fields) rows.push_back(FieldCells(field, decimalComma));
  report += Table(rows, {false, false, true, true, true, false});
  report += "\n";
  report +=
      Format(_("most redraws of a substation letter: %d for the first (seed %d), %d for the second (seed %d)"),
             r.Letter1Redraws.Most, r.Letter1Redraws.FirstSeed, r.Letter2Redraws.Most, r.Letter2Redraws.FirstSeed) +
      "\n";
  report += Format(ngettext("city numbers beyond the city list: %llu seed",
                            "city numbers beyond the city list: %llu seeds", r.CityOutsideList.Count),
                   static_cast<unsigned long long>(r.CityOutsideList.Count));
  report += r.CityOutsideList.First.empty() ? "\n" : " (" + SeedList(r.CityOutsideList.First) + ")\n";
  report += Format(_("listing SHA-256: %s"), r.Digest.c_str()) + "\n";
  return report;
}
