#include "group/BatchSteps.h"

#include <algorithm>
#include <map>

#include "common/ShownText.h"
#include "common/Wording.h"

namespace {

// A column "№" of the roster's own is not a second "№" beside the sheet's.
std::vector<std::string> Renamed(std::vector<std::string> names) {
  std::replace(names.begin(), names.end(), std::string(kPlaceColumnName), std::string(kRosterPlaceColumnName));
  return names;
}

}  // namespace

// The register's text: the roster's students in line order, with the rows
// of those who left, and every column either of them had.
void DraftRegister(TBatchRun& run) {
  const TBatchRequest& request = run.Request;
  TReporter& reporter = run.Reporter;
  TBatchResult& result = run.Result;
  const TRoster& roster = run.Roster;
  const TRegister& previous = run.Previous;
  std::vector<TPlannedSheet>& plan = run.Plan;
  std::vector<const TRegisterRow*>& left = run.Left;
  // The register: the roster's students in line order, with the rows of
  // those who left, and every column either of them had.
  const std::vector<std::string> rosterExtras = Renamed(roster.Extras), previousExtras = Renamed(previous.Extras);
  std::vector<std::string> extras = rosterExtras;
  for (const std::string& name : previousExtras) {
    if (std::find(extras.begin(), extras.end(), name) == extras.end()) extras.push_back(name);
  }
  // Where each of extras stands among names, found once for each list of
  // names rather than again for every row: a row's width squared is 268
  // million comparisons a student at a spreadsheet's 16,384 columns. Two
  // columns of one name are told apart by their order: the second such in
  // extras is the second such in names.
  auto valuesFor = [&, places = std::map<const std::vector<std::string>*, std::vector<std::size_t>>()](
                       const std::vector<std::string>& names, const std::vector<std::string>& values,
                       std::vector<std::string>& into) mutable {
    const auto [known, fresh] = places.try_emplace(&names);
    if (fresh) {
      std::map<std::string_view, std::vector<std::size_t>> at;
      for (std::size_t k = 0; k < names.size(); ++k) at[names[k]].push_back(k);
      std::map<std::string_view, std::size_t> seen;
      for (const std::string& name : extras) {
        const auto found = at.find(name);
        const std::size_t nth = seen[name]++;
        known->second.push_back(found != at.end() && nth < found->second.size() ? found->second[nth] : names.size());
      }
    }
    for (std::size_t i = 0; i < extras.size(); ++i) {
      if (known->second[i] < values.size()) into[i] = values[known->second[i]];
    }
  };
  std::vector<TRegisterRow> rows;
  for (const TPlannedSheet& sheet : plan) {
    TRegisterRow row;
    row.LineNumber = sheet.Entry->LineNumber;
    row.Place = sheet.Number;
    row.SurnameUtf8 = sheet.Entry->SurnameUtf8;
    row.TaskCode = sheet.Code;
    row.FileName = sheet.FileName;
    row.Rounding = sheet.Rounding;
    row.ExtrasUtf8.assign(extras.size(), std::string());
    if (sheet.Row != nullptr) valuesFor(previousExtras, sheet.Row->ExtrasUtf8, row.ExtrasUtf8);
    valuesFor(rosterExtras, sheet.Entry->ExtrasUtf8, row.ExtrasUtf8);
    rows.push_back(std::move(row));
  }
  for (const TRegisterRow* kept : left) {
    TRegisterRow row = *kept;
    row.ExtrasUtf8.assign(extras.size(), std::string());
    valuesFor(previousExtras, kept->ExtrasUtf8, row.ExtrasUtf8);
    rows.push_back(std::move(row));
    ++result.Left;
  }
  std::stable_sort(rows.begin(), rows.end(),
                   [](const TRegisterRow& a, const TRegisterRow& b) { return a.LineNumber < b.LineNumber; });
  if (result.Left > 0) {
    std::string names;
    for (const TRegisterRow* row : left) {
      names +=
          (names.empty() ? "" : ", ") + Format(_("%s, line %zu"), ShownName(row->SurnameUtf8).c_str(), row->LineNumber);
    }
    reporter.Warning(Format(WordingPlural("%zu student of the register is no longer in the roster: the row and the "
                                          "sheet stay (%s)",
                                          "%zu students of the register are no longer in the roster: their rows and "
                                          "sheets stay (%s)",
                                          result.Left),
                            result.Left, names.c_str()));
  }
  const char separator = request.SeparatorGiven || !result.Reissued ? request.Separator : previous.Separator;
  run.RegisterText = RegisterText(rows, extras, separator, run.Numbering);
}
