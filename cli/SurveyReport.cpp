#include "cli/SurveyReport.h"

#include <algorithm>
#include <cstdio>
#include "cli/Translation.h"

namespace {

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
    text += Format(ngettext("and %zu more", "and %zu more", seeds.size() - kExamplesShown),
                   seeds.size() - kExamplesShown);
  }
  return text;
}

std::string FieldLine(const TFieldStats& field) {
  const TDrawRow& row = *field.Row;
  const std::vector<std::int32_t> ordinary = OrdinaryValues(row);
  std::uint64_t total = field.Beyond;
  for (const std::uint64_t count : field.Counts) total += count;
  if (total == 0) return Text("%-21s -\n", FieldName(row.Target).c_str());
  std::int32_t most = ordinary.front(), least = ordinary.front();
  std::size_t never = 0;
  for (const std::int32_t v : ordinary) {
    const std::uint64_t count = field.Counts[static_cast<std::size_t>(v)];
    if (count > field.Counts[static_cast<std::size_t>(most)]) most = v;
    if (count < field.Counts[static_cast<std::size_t>(least)]) least = v;
    if (count == 0) ++never;
  }
  const auto share = [&](std::int32_t v) { return 100.0 * static_cast<double>(field.Counts[static_cast<std::size_t>(v)]) / static_cast<double>(total); };
  const double evenness = Evenness(field);
  const std::string ratio = evenness == 0 ? Format(_("never %zu"), never) : Text("%.2f", evenness);
  // A letter field past "A".."D" is shown by its numbers.
  const bool letters = row.Kind == TRowKind::Letter && field.Low >= 'A' && field.High <= 'D';
  const std::string range = letters ? ValueText(row, field.Low) + ".." + ValueText(row, field.High)
                                    : std::to_string(field.Low) + ".." + std::to_string(field.High);
  const std::int32_t top = TopValue(row);
  // A top value that an ordinary draw also gives (SoilResistivity's 155)
  // cannot be told apart by its value.
  const bool topAlone = std::find(ordinary.begin(), ordinary.end(), top) == ordinary.end();
  const std::string topText = ValueText(row, top) + ": " +
                              (topAlone ? std::to_string(field.Counts[static_cast<std::size_t>(top)])
                                        : std::string(_("also drawn otherwise")));
  std::string line = Text("%-21s %-9s %8s   %4s %6.3f%%   %4s %6.3f%%   %s", FieldName(row.Target).c_str(),
                          range.c_str(), ratio.c_str(), ValueText(row, most).c_str(), share(most),
                          ValueText(row, least).c_str(), share(least), topText.c_str());
  if (field.Beyond != 0) {
    line += "  " + Format(_("(%llu values beyond any draw)"), static_cast<unsigned long long>(field.Beyond));
  }
  return line + "\n";
}

}  // namespace

double Evenness(const TFieldStats& field) {
  std::uint64_t most = 0, least = UINT64_MAX;
  for (const std::int32_t v : OrdinaryValues(*field.Row)) {
    const std::uint64_t count = field.Counts[static_cast<std::size_t>(v)];
    most = std::max(most, count);
    least = std::min(least, count);
  }
  if (least == 0) return 0;
  return static_cast<double>(most) / static_cast<double>(least);
}

std::string SurveyReport(const TSurveyResult& r) {
  std::string report;
  // TRANSLATORS: the report's first three lines; keep their values lined up.
  report += Format(_("seeds surveyed:     %llu (%d to %d)"), static_cast<unsigned long long>(r.Seeds), r.From, r.To) +
            "\n";
  report += Format(_("distinct variants:  %llu"), static_cast<unsigned long long>(r.DistinctVariants)) + "\n";
  report += Format(_("sharing a variant:  %llu seeds"), static_cast<unsigned long long>(r.SharedSeeds));
  if (r.SharedGroups.empty()) {
    report += "\n";
  } else {
    report += std::string(_(", the first of them:")) + "\n";
    for (const auto& group : r.SharedGroups) report += "  " + SeedList(group) + "\n";
  }
  report += "\n";
  // TRANSLATORS: the table's heading; the columns below it start at the
  // same places: 1, 23, 33, 45, 60 and 76.
  report += std::string(_("field                 range     most/least  most frequent  least frequent  top: drawn only "
                          "when |sin| = 1")) +
            "\n";
  for (const TFieldStats& field : r.Fields) report += FieldLine(field);
  report += "\n";
  report += Format(_("most letter redraws: %d for letter1 (seed %d), %d for letter2 (seed %d)"),
                   r.Letter1Redraws.Most, r.Letter1Redraws.FirstSeed, r.Letter2Redraws.Most,
                   r.Letter2Redraws.FirstSeed) +
            "\n";
  report += Format(_("CityIdx outside the city list: %llu seeds"),
                   static_cast<unsigned long long>(r.CityOutsideList.Count));
  report += r.CityOutsideList.First.empty() ? "\n" : " (" + SeedList(r.CityOutsideList.First) + ")\n";
  report += Format(_("listing SHA-256: %s"), r.Digest.c_str()) + "\n";
  return report;
}
