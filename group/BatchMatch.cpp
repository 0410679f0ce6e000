#include "group/BatchSteps.h"

#include <algorithm>
#include <map>
#include <set>

#include "common/GroupError.h"
#include "common/ShownText.h"
#include "group/Fingerprint.h"
#include "group/Placement.h"
#include "common/Wording.h"

namespace {

// A column of the roster that tells namesakes apart, which the register
// keeps too: where it stands among each one's further columns.
struct TNamesakeColumn {
  std::string Name;
  std::size_t InRoster = 0;
  std::size_t InRegister = 0;
};

std::vector<TNamesakeColumn> NamesakeColumns(const TRoster& roster, const TRegister& previous) {
  std::vector<TNamesakeColumn> columns;
  for (std::size_t i = 0; i < roster.Extras.size(); ++i) {
    const std::string& name = roster.Extras[i];
    if (!TellsNamesakesApart(name)) continue;
    if (std::any_of(columns.begin(), columns.end(), [&](const TNamesakeColumn& c) { return c.Name == name; })) continue;
    const auto at = std::find(previous.Extras.begin(), previous.Extras.end(), name);
    if (at == previous.Extras.end()) continue;
    columns.push_back({name, i, static_cast<std::size_t>(at - previous.Extras.begin())});
  }
  return columns;
}

const std::string& ValueAt(const std::vector<std::string>& values, std::size_t i) {
  static const std::string none;
  return i < values.size() ? values[i] : none;
}

// False when a column that both have filled in says these are two students.
bool SameStudent(const TRosterEntry& entry, const TRegisterRow& row, const std::vector<TNamesakeColumn>& columns) {
  if (entry.SurnameUtf8 != row.SurnameUtf8) return false;
  for (const TNamesakeColumn& column : columns) {
    const std::string& a = ValueAt(entry.ExtrasUtf8, column.InRoster);
    const std::string& b = ValueAt(row.ExtrasUtf8, column.InRegister);
    if (!a.empty() && !b.empty() && a != b) return false;
  }
  return true;
}

// "Иванов (Имя: Иван)": a surname with what tells it from a namesake's.
std::string Described(const std::string& surname, const std::vector<std::string>& extras,
                      const std::vector<TNamesakeColumn>& columns, bool ofRoster) {
  std::string text = ShownName(surname);
  std::string told;
  for (const TNamesakeColumn& column : columns) {
    const std::string& value = ValueAt(extras, ofRoster ? column.InRoster : column.InRegister);
    if (!value.empty()) told += (told.empty() ? "" : ", ") + ShownName(column.Name) + ": " + ShownName(value);
  }
  return told.empty() ? text : text + " (" + told + ")";
}

// Each student's register row by surname and by the columns that tell
// namesakes apart; Guesses the namesakes whose pairing would be a guess.
struct TSurnameMatch {
  std::vector<const TRegisterRow*> Rows;  // one per roster entry; none for a new student
  std::vector<std::string> Guesses;
  std::set<std::size_t> UnsureEntries;  // the roster entries and register rows of the guesses
  std::set<std::size_t> UnsureRows;
};

// Roster entries and register rows of one surname, or of one surname and
// the same values in the columns that tell namesakes apart.
struct TSide {
  std::vector<std::size_t> Entries;  // in roster order
  std::vector<std::size_t> Rows;     // in line order
};

// Before every student paired for sure, in PlacesAmongPaired.
constexpr std::size_t kFirst = SIZE_MAX;

// Where each namesake stands: after which student paired for sure (the
// roster entry's number), or before them all (kFirst).
struct TPlaces {
  std::vector<std::size_t> EntryAfter;  // by roster entry
  std::vector<std::size_t> RowAfter;    // by register row
};

// The register's rows in the order of their roster lines.
std::vector<std::size_t> RowsByLine(const TRegister& previous) {
  std::vector<std::size_t> order(previous.Rows.size());
  for (std::size_t r = 0; r < order.size(); ++r) order[r] = r;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return previous.Rows[a].LineNumber < previous.Rows[b].LineNumber;
  });
  return order;
}

void Pair(TSurnameMatch& match, std::vector<bool>& used, const TRegister& previous, std::size_t entry,
          std::size_t row) {
  match.Rows[entry] = &previous.Rows[row];
  used[row] = true;
}

// Only a column every one of a surname's students has filled in tells them
// apart.
std::vector<const TNamesakeColumn*> TellingColumns(const TSide& side, const std::vector<TNamesakeColumn>& columns,
                                                   const TRoster& roster, const TRegister& previous) {
  std::vector<const TNamesakeColumn*> telling;
  for (const TNamesakeColumn& column : columns) {
    const bool filled =
        std::all_of(side.Entries.begin(), side.Entries.end(),
                    [&](std::size_t i) { return !ValueAt(roster.Entries[i].ExtrasUtf8, column.InRoster).empty(); }) &&
        std::all_of(side.Rows.begin(), side.Rows.end(),
                    [&](std::size_t r) { return !ValueAt(previous.Rows[r].ExtrasUtf8, column.InRegister).empty(); });
    if (filled) telling.push_back(&column);
  }
  return telling;
}

// A surname's students by the values of the columns that tell them apart.
std::map<std::vector<std::string>, TSide> ByTellingValues(const TSide& side,
                                                          const std::vector<TNamesakeColumn>& columns,
                                                          const TRoster& roster, const TRegister& previous) {
  const std::vector<const TNamesakeColumn*> telling = TellingColumns(side, columns, roster, previous);
  std::map<std::vector<std::string>, TSide> byValues;
  for (const std::size_t i : side.Entries) {
    std::vector<std::string> key;
    for (const TNamesakeColumn* column : telling) {
      key.push_back(ValueAt(roster.Entries[i].ExtrasUtf8, column->InRoster));
    }
    byValues[key].Entries.push_back(i);
  }
  for (const std::size_t r : side.Rows) {
    std::vector<std::string> key;
    for (const TNamesakeColumn* column : telling) {
      key.push_back(ValueAt(previous.Rows[r].ExtrasUtf8, column->InRegister));
    }
    byValues[key].Rows.push_back(r);
  }
  return byValues;
}

TPlaces PlacesAmongPaired(const TSurnameMatch& match, const TRegister& previous,
                          const std::vector<std::size_t>& order) {
  const std::size_t count = match.Rows.size();
  TPlaces places{std::vector<std::size_t>(count), std::vector<std::size_t>(previous.Rows.size())};
  std::vector<std::size_t> holder(previous.Rows.size(), kFirst);
  std::size_t last = kFirst;
  for (std::size_t i = 0; i < count; ++i) {
    places.EntryAfter[i] = last;
    if (match.Rows[i] != nullptr) {
      last = i;
      holder[static_cast<std::size_t>(match.Rows[i] - previous.Rows.data())] = i;
    }
  }
  last = kFirst;
  for (const std::size_t r : order) {
    places.RowAfter[r] = last;
    if (holder[r] != kFirst) last = holder[r];
  }
  return places;
}

// Namesakes that nothing tells apart, paired in order where each still
// stands after the same student paired for sure; true when they are. False
// when one of them moved against the others, or some were added while
// others left: which is whose would be a guess.
bool PairInOrder(const TSide& same, const TPlaces& places, TSurnameMatch& match, std::vector<bool>& used,
                 const TRegister& previous) {
  std::map<std::size_t, TSide> byPlace;
  for (const std::size_t i : same.Entries) byPlace[places.EntryAfter[i]].Entries.push_back(i);
  for (const std::size_t r : same.Rows) byPlace[places.RowAfter[r]].Rows.push_back(r);
  bool guess = false, added = false, gone = false;
  for (const auto& [after, at] : byPlace) {
    if (at.Entries.size() == at.Rows.size()) continue;
    if (!at.Entries.empty() && !at.Rows.empty()) guess = true;
    (at.Entries.size() > at.Rows.size() ? added : gone) = true;
  }
  if (guess || (added && gone)) return false;
  for (const auto& [after, at] : byPlace) {
    if (at.Entries.size() != at.Rows.size()) continue;
    for (std::size_t k = 0; k < at.Entries.size(); ++k) Pair(match, used, previous, at.Entries[k], at.Rows[k]);
  }
  return true;
}

// Namesakes whose pairing would be a guess, as the refusal lists them.
void AddGuess(const TSide& same, const std::vector<TNamesakeColumn>& columns, const TRoster& roster,
              const TRegister& previous, TSurnameMatch& match) {
  std::vector<std::string> lines, rows;
  for (const std::size_t i : same.Entries) {
    lines.push_back(std::to_string(roster.Entries[i].LineNumber));
    match.UnsureEntries.insert(i);
  }
  for (const std::size_t r : same.Rows) {
    rows.push_back(Format(_("line %zu (code %s)"), previous.Rows[r].LineNumber, previous.Rows[r].TaskCode.c_str()));
    match.UnsureRows.insert(r);
  }
  const TRosterEntry& first = roster.Entries[same.Entries.front()];
  match.Guesses.push_back(
      Format(WordingPlural("namesakes %s on line %s of the roster, in the register on %s",
                           "namesakes %s on lines %s of the roster, in the register on %s", lines.size()),
             Described(first.SurnameUtf8, first.ExtrasUtf8, columns, true).c_str(), ShortList(lines).c_str(),
             ShortList(rows).c_str()));
}

// A student whose surname and telling columns only one roster entry and
// one register row share is that row's. Namesakes that nothing tells apart
// pair in order, but only as far as each still stands where it stood among
// the students paired so: after the same one of them. Where they moved
// against the others (a roster sorted anew) or one of several left, which
// is whose would be a guess, and it is refused.
TSurnameMatch MatchBySurname(const TRoster& roster, const TRegister& previous, std::vector<bool>& used) {
  const std::vector<TNamesakeColumn> columns = NamesakeColumns(roster, previous);
  const std::size_t count = roster.Entries.size();
  const std::vector<std::size_t> order = RowsByLine(previous);
  std::map<std::string, TSide> bySurname;
  for (std::size_t i = 0; i < count; ++i) bySurname[roster.Entries[i].SurnameUtf8].Entries.push_back(i);
  for (const std::size_t r : order) bySurname[previous.Rows[r].SurnameUtf8].Rows.push_back(r);
  TSurnameMatch match;
  match.Rows.assign(count, nullptr);
  std::vector<TSide> unsure;
  for (const auto& [surname, side] : bySurname) {
    if (side.Entries.empty() || side.Rows.empty()) continue;
    for (auto& [key, same] : ByTellingValues(side, columns, roster, previous)) {
      if (same.Entries.empty() || same.Rows.empty()) continue;
      if (same.Entries.size() == 1 && same.Rows.size() == 1) {
        Pair(match, used, previous, same.Entries.front(), same.Rows.front());
      } else {
        unsure.push_back(std::move(same));
      }
    }
  }
  if (unsure.empty()) return match;
  const TPlaces places = PlacesAmongPaired(match, previous, order);
  for (const TSide& same : unsure) {
    if (!PairInOrder(same, places, match, used, previous)) AddGuess(same, columns, roster, previous, match);
  }
  return match;
}

// The refusal of namesakes whose codes would be guessed, and what to add.
std::string NamesakeGuessRefusal(const std::filesystem::path& roster, const std::vector<std::string>& guesses) {
  std::string text = Format(_("%s: nothing in the roster tells apart the namesakes below, and since the "
                              "register was written they moved among the other students, or fewer of them are "
                              "left; nothing written, since which of them holds which code would be a guess:"),
                            roster.c_str());
  for (const std::string& guess : guesses) text += "\n  " + guess;
  return text + "\n" +
         _("Put them back in the order the register gives them and add a column that tells them apart (a first "
           "name \"Имя\", a patronymic \"Отчество\", an e-mail or a record-book number \"Номер зачётки\"): a batch "
           "records it in the register, and from then on the namesakes are matched by it, in any order.");
}

// The one row left on a student's line that looks like the same student
// with the surname spelt otherwise: neither surname is on the other side (a
// surname still in the roster, or one the register already holds, means
// lines moved, which is --renumber's business). None when there is not
// exactly one.
const TRegisterRow* RespelledRow(const TRosterEntry& entry, const TRegister& previous, const std::vector<bool>& used,
                                 const std::set<std::string>& rosterSurnames,
                                 const std::set<std::string>& registerSurnames) {
  if (registerSurnames.count(entry.SurnameUtf8) != 0) return nullptr;
  const TRegisterRow* found = nullptr;
  for (std::size_t r = 0; r < previous.Rows.size(); ++r) {
    const TRegisterRow& row = previous.Rows[r];
    if (used[r] || row.LineNumber != entry.LineNumber) continue;
    if (found != nullptr || rosterSurnames.count(row.SurnameUtf8) != 0) return nullptr;
    found = &row;
  }
  return found;
}

// What --renumber would do with this roster and register, a line each:
// the sheets it would rename, the students it would give codes, the rows it
// would leave.
std::vector<std::string> RenumberPreview(const TRoster& roster, const TRegister& previous) {
  std::vector<bool> used(previous.Rows.size(), false);
  const TSurnameMatch match = MatchBySurname(roster, previous, used);
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < match.Rows.size(); ++i) {
    const TRosterEntry& entry = roster.Entries[i];
    const TRegisterRow* row = match.Rows[i];
    if (match.UnsureEntries.count(i) != 0) continue;
    if (row == nullptr) {
      lines.push_back(
          Format(_("%s, line %zu: a new student, a new code"), ShownName(entry.SurnameUtf8).c_str(), entry.LineNumber));
      continue;
    }
    // Renumbering numbers by place, also a folder numbered by line before.
    const std::string name = NumberedSheetName(TSheetNumbering::ByPlace, roster, entry);
    if (row->Place == entry.Place || name == row->FileName) continue;
    lines.push_back(Format(_("%s, code %s: %s becomes %s"), ShownName(entry.SurnameUtf8).c_str(), row->TaskCode.c_str(),
                           ShownName(row->FileName).c_str(), ShownName(name).c_str()));
  }
  for (std::size_t r = 0; r < previous.Rows.size(); ++r) {
    if (used[r] || match.UnsureRows.count(r) != 0) continue;
    const TRegisterRow& row = previous.Rows[r];
    lines.push_back(Format(_("%s, code %s: no longer in the roster; the row and %s stay"),
                           ShownName(row.SurnameUtf8).c_str(), row.TaskCode.c_str(), ShownName(row.FileName).c_str()));
  }
  for (const std::string& guess : match.Guesses) {
    lines.push_back(Format(_("%s: refused, which of them holds which code would be a guess; a column that tells "
                             "them apart, such as their first names, settles it"),
                           guess.c_str()));
  }
  if (lines.empty()) {
    lines.push_back(
        _("every student keeps the code and the sheet's file; only the register's roster lines "
          "follow the roster"));
  }
  return lines;
}

}  // namespace

namespace {

// The surnames on either side, which tell a corrected spelling from lines
// that moved.
struct TSurnames {
  std::set<std::string> Roster;
  std::set<std::string> Register;
};

// The reference files against those the register's sheets were drawn from:
// refused when they changed, unless forced.
void CompareReferenceFiles(const TBatchRun& run) {
  const TBatchRequest& request = run.Request;
  const TBatchResult& result = run.Result;
  if (Exists(result.ListingPath, run.Files)) {
    const std::string before = ReadBatchFile(result.ListingPath, run.Files);
    if (before != run.Listing && !request.Force) {
      throw GroupError(Format(_("%s: the reference files in %s are not the ones the register's sheets were drawn "
                                "from (%s changed), so the sheets handed out would change; nothing written "
                                "(--force reissues them from these files with the same codes)"),
                              PathText(result.RegisterPath).c_str(), PathText(request.DataFolder).c_str(),
                              ChangedReferenceFiles(before, run.Listing).c_str()));
    }
  } else {
    run.Reporter.Warning(Format(_("%s is missing: the reference files cannot be compared with the register's; "
                                  "the sheets are compared instead"),
                                PathText(result.ListingPath).c_str()));
  }
}

// Each student with the register's row of the same line and the same
// student (the surname, and namesakes by what tells them apart).
void MatchByLine(TBatchRun& run, std::vector<bool>& used, const std::vector<TNamesakeColumn>& columns) {
  const TRegister& previous = run.Previous;
  std::multimap<std::size_t, std::size_t> byLine;
  for (std::size_t r = 0; r < previous.Rows.size(); ++r) byLine.emplace(previous.Rows[r].LineNumber, r);
  for (TPlannedSheet& sheet : run.Plan) {
    const auto [first, last] = byLine.equal_range(sheet.Entry->LineNumber);
    for (auto at = first; at != last; ++at) {
      if (!SameStudent(*sheet.Entry, previous.Rows[at->second], columns)) continue;
      sheet.Row = &previous.Rows[at->second];
      used[at->second] = true;
      break;
    }
  }
}

// Students added in among the registered ones move the lines after them,
// which matching by line would refuse. When every registered student is
// still there, paired by surname for sure and in the register's order, the
// roster only gained students: each keeps their row, the others are new.
bool MatchAddedStudents(TBatchRun& run, std::vector<bool>& used) {
  const TRegister& previous = run.Previous;
  const bool refused = std::any_of(run.Plan.begin(), run.Plan.end(), [&](const TPlannedSheet& sheet) {
    return sheet.Row == nullptr &&
           std::any_of(previous.Rows.begin(), previous.Rows.end(),
                       [&](const TRegisterRow& row) { return row.LineNumber == sheet.Entry->LineNumber; });
  });
  if (!refused) return false;
  std::vector<bool> paired(previous.Rows.size(), false);
  const TSurnameMatch match = MatchBySurname(run.Roster, previous, paired);
  if (!match.Guesses.empty() || std::find(paired.begin(), paired.end(), false) != paired.end()) return false;
  if (std::find(match.Rows.begin(), match.Rows.end(), nullptr) == match.Rows.end()) return false;
  const TRegisterRow* before = nullptr;
  for (const TRegisterRow* row : match.Rows) {
    if (row == nullptr) continue;
    if (before != nullptr && row->LineNumber <= before->LineNumber) return false;
    before = row;
  }
  for (std::size_t i = 0; i < run.Plan.size(); ++i) run.Plan[i].Row = match.Rows[i];
  used = paired;
  return true;
}

// With Respell: each student left without a row takes the one row of
// another spelling on their line.
void MatchRespellings(TBatchRun& run, std::vector<bool>& used, const TSurnames& surnames) {
  const TRegister& previous = run.Previous;
  for (TPlannedSheet& sheet : run.Plan) {
    if (sheet.Row != nullptr) continue;
    const TRegisterRow* row = RespelledRow(*sheet.Entry, previous, used, surnames.Roster, surnames.Register);
    if (row == nullptr) continue;
    sheet.Row = row;
    sheet.Action = TSheetAction::Respell;
    used[static_cast<std::size_t>(row - previous.Rows.data())] = true;
  }
}

// Refuses every line that holds another student than the register gives
// it, with what --respell and --renumber would do instead.
void RefuseChangedLines(const TBatchRun& run, const std::vector<bool>& used,
                        const std::vector<TNamesakeColumn>& columns, const TSurnames& surnames) {
  const TRegister& previous = run.Previous;
  std::vector<std::string> conflicts;
  bool respellings = false;
  for (const TPlannedSheet& sheet : run.Plan) {
    if (sheet.Row != nullptr) continue;
    const TRegisterRow* other = nullptr;
    for (const TRegisterRow& row : previous.Rows) {
      if (row.LineNumber == sheet.Entry->LineNumber) other = &row;
    }
    if (other == nullptr) continue;
    // Namesakes are told by what tells them apart; other students by surname.
    const std::vector<TNamesakeColumn> none;
    const std::vector<TNamesakeColumn>& namesakes = other->SurnameUtf8 == sheet.Entry->SurnameUtf8 ? columns : none;
    conflicts.push_back(Format(
        _("line %zu of the roster holds %s, but in the register that line is %s "
          "(code %s)"),
        sheet.Entry->LineNumber, Described(sheet.Entry->SurnameUtf8, sheet.Entry->ExtrasUtf8, namesakes, true).c_str(),
        Described(other->SurnameUtf8, other->ExtrasUtf8, namesakes, false).c_str(), other->TaskCode.c_str()));
    if (RespelledRow(*sheet.Entry, previous, used, surnames.Roster, surnames.Register) != nullptr) respellings = true;
  }
  if (conflicts.empty()) return;
  std::string text = Format(WordingPlural("%s: %zu line of the roster holds another student than the register "
                                          "gives it; nothing written, since a code handed out never passes to "
                                          "another student:",
                                          "%s: %zu lines of the roster hold other students than the register "
                                          "gives them; nothing written, since a code handed out never passes "
                                          "to another student:",
                                          conflicts.size()),
                            PathText(run.Request.Roster).c_str(), conflicts.size());
  for (const std::string& conflict : conflicts) text += "\n  " + conflict;
  if (respellings) {
    text += "\n";
    text +=
        _("Where only the spelling of a surname was corrected, --respell keeps the student's code, writes "
          "the sheet again with the new spelling under its new name, removes the old file and corrects "
          "the register's row.");
  }
  text += "\n";
  text +=
      _("If lines were added, removed or moved, --renumber matches the students by surname; here it "
        "would do this:");
  for (const std::string& line : RenumberPreview(run.Roster, previous)) text += "\n  " + line;
  throw GroupError(text);
}

}  // namespace

// Each student with the register's row of the same line and surname (by
// surname, namesakes in order, when renumbering; with Respell, the one row
// of another spelling on the student's line); the rows left over are of
// students no longer in the roster. A changed surname on a line is refused,
// listing every such line and what --renumber would do instead.
// Refuses other reference files than the register's unless forced.
void MatchRegisteredStudents(TBatchRun& run) {
  const TBatchRequest& request = run.Request;
  const TRoster& roster = run.Roster;
  const TRegister& previous = run.Previous;
  std::vector<TPlannedSheet>& plan = run.Plan;
  const std::size_t count = run.Roster.Entries.size();
  plan.resize(count);
  for (std::size_t i = 0; i < count; ++i) plan[i].Entry = &roster.Entries[i];
  if (!run.Result.Reissued) return;
  CompareReferenceFiles(run);
  std::vector<bool> used(previous.Rows.size(), false);
  const std::vector<TNamesakeColumn> columns = NamesakeColumns(roster, previous);
  if (request.Renumber) {
    const TSurnameMatch match = MatchBySurname(roster, previous, used);
    if (!match.Guesses.empty()) throw GroupError(NamesakeGuessRefusal(request.Roster, match.Guesses));
    for (std::size_t i = 0; i < count; ++i) plan[i].Row = match.Rows[i];
  } else {
    MatchByLine(run, used, columns);
    run.Added = MatchAddedStudents(run, used);
  }
  TSurnames surnames;
  for (const TRosterEntry& entry : roster.Entries) surnames.Roster.insert(entry.SurnameUtf8);
  for (const TRegisterRow& row : previous.Rows) surnames.Register.insert(row.SurnameUtf8);
  if (request.Respell) MatchRespellings(run, used, surnames);
  if (!request.Renumber && !run.Added) RefuseChangedLines(run, used, columns, surnames);
  for (std::size_t r = 0; r < previous.Rows.size(); ++r) {
    if (!used[r]) run.Left.push_back(&previous.Rows[r]);
  }
}
