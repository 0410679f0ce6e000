#include "group/BatchSteps.h"

#include <optional>
#include <map>
#include <set>

#include "common/GroupError.h"
#include "common/ShownText.h"
#include "common/Windows1251.h"
#include "group/Placement.h"
#include "group/SheetCheck.h"
#include "group/SheetIssuer.h"
#include "common/Wording.h"

namespace {

// Refuses before anything is written: without force any file of the batch
// that exists, with force any that is not a regular file.
void CheckTargets(const std::filesystem::path& folder, const std::vector<std::string>& names, bool force,
                  TFileSystem& files) {
  std::optional<std::filesystem::path> first;
  std::size_t refused = 0;
  for (const std::string& name : names) {
    const TTargetKind kind = TargetKind(folder / TextPath(name), files);
    if (kind == TTargetKind::Missing || (force && kind == TTargetKind::RegularFile)) continue;
    if (refused++ == 0) first = folder / TextPath(name);
  }
  if (refused == 0) return;
  const std::size_t more = refused - 1;
  if (force) {
    throw GroupError(more == 0
                         ? Format(_("%s: not a regular file (--force replaces regular files only); nothing "
                                    "written"),
                                  ShownPath(*first).c_str())
                         : Format(WordingPlural("%s: not a regular file, and %zu more of the batch's files (--force "
                                                "replaces regular files only); nothing written",
                                                "%s: not a regular file, and %zu more of the batch's files (--force "
                                                "replaces regular files only); nothing written",
                                                more),
                                  ShownPath(*first).c_str(), more));
  }
  throw GroupError(
      more == 0 ? Format(_("%s: already exists (--force replaces them); nothing written"), ShownPath(*first).c_str())
                : Format(WordingPlural("%s: already exists, and %zu more of the batch's files (--force "
                                       "replaces them); nothing written",
                                       "%s: already exists, and %zu more of the batch's files (--force "
                                       "replaces them); nothing written",
                                       more),
                         ShownPath(*first).c_str(), more));
}

// Namesakes a batch has issued already, in the order they stand in now, were
// told of then; a new one among them, or a new order, is told again.
bool AlreadyTold(const std::vector<const TPlannedSheet*>& same) {
  const TRegisterRow* before = nullptr;
  for (const TPlannedSheet* namesake : same) {
    const TRegisterRow* row = namesake->Row;
    if (row == nullptr || (before != nullptr && row->LineNumber <= before->LineNumber)) return false;
    before = row;
  }
  return true;
}

// Namesakes, each group with their roster lines and their sheets' files,
// and whether a column tells them apart should the roster be sorted anew.
void WarnOfNamesakes(const TRoster& roster, const std::vector<TPlannedSheet>& plan, TReporter& reporter) {
  std::map<std::string, std::vector<const TPlannedSheet*>> bySurname;
  for (const TPlannedSheet& sheet : plan) bySurname[sheet.Entry->SurnameUtf8].push_back(&sheet);
  for (const TPlannedSheet& sheet : plan) {
    const std::vector<const TPlannedSheet*>& same = bySurname[sheet.Entry->SurnameUtf8];
    if (same.size() < 2 || same.front() != &sheet) continue;
    if (AlreadyTold(same)) continue;
    std::vector<std::size_t> lines;
    std::vector<std::string> files;
    for (const TPlannedSheet* namesake : same) {
      lines.push_back(namesake->Entry->LineNumber);
      files.push_back(ShownName(namesake->FileName));
    }
    std::optional<std::string> tellingColumn;
    for (std::size_t c = 0; c < roster.Extras.size() && !tellingColumn; ++c) {
      if (!TellsNamesakesApart(roster.Extras[c])) continue;
      std::set<std::string> values;
      for (const TPlannedSheet* namesake : same) {
        const std::vector<std::string>& extras = namesake->Entry->ExtrasUtf8;
        if (c < extras.size() && !extras[c].empty()) values.insert(extras[c]);
      }
      if (values.size() == same.size()) tellingColumn = roster.Extras[c];
    }
    const std::string shownFiles = ShortList(files);
    reporter.Warning(
        tellingColumn
            ? Format(_("namesakes: %s on lines %s of the roster, sheets %s; each gets a sheet and a code of their "
                       "own, told apart by the column %s"),
                     ShownName(sheet.Entry->SurnameUtf8).c_str(), NumberListText(lines, 10).c_str(), shownFiles.c_str(),
                     ShownName(*tellingColumn).c_str())
            : Format(_("namesakes: %s on lines %s of the roster, sheets %s; each gets a sheet and a code of their "
                       "own, but only their order tells them apart: a column of their first names (\"Имя\") keeps "
                       "their codes apart should the roster be sorted anew"),
                     ShownName(sheet.Entry->SurnameUtf8).c_str(), NumberListText(lines, 10).c_str(),
                     shownFiles.c_str()));
  }
}

}  // namespace

// Every sheet's file, and the renames renumbering asks for; refuses two
// sheets for one file, and a sheet over that of a student who left.
void NameSheetFiles(TBatchRun& run) {
  const TBatchRequest& request = run.Request;
  TFileSystem& files = run.Files;
  std::vector<TPlannedSheet>& plan = run.Plan;
  std::vector<const TRegisterRow*>& left = run.Left;
  const std::filesystem::path& out = run.Request.OutFolder;
  const std::size_t last = LastSheetNumber(run.Numbering, run.Roster);
  std::set<std::string>& renamedAway = run.RenamedAway;
  // A student added in among the registered ones takes a number none of
  // them has, the next one free past them all where theirs is taken: no
  // one's file is renamed unless renumbering is asked for.
  std::set<std::size_t> taken;
  if (run.Added) {
    for (const TRegisterRow& row : run.Previous.Rows) taken.insert(row.Place);
  }
  // Files: what is there, what each sheet needs, and nothing lost.
  for (TPlannedSheet& sheet : plan) {
    const TRosterEntry& entry = *sheet.Entry;
    sheet.Number = SheetNumber(run.Numbering, entry);
    // Matched by line, a registered sheet keeps its number even where a
    // student before it left: only renumbering moves sheets.
    if (sheet.Row != nullptr && !request.Renumber) sheet.Number = sheet.Row->Place;
    if (sheet.Row == nullptr && taken.count(sheet.Number) != 0) {
      sheet.Number = *taken.rbegin() + 1;
    }
    if (sheet.Row == nullptr) taken.insert(sheet.Number);
    sheet.FileName = SheetFileName(sheet.Number, std::max(last, sheet.Number), entry.SurnameUtf8);
    if (sheet.Row == nullptr) continue;
    if (sheet.Action == TSheetAction::Respell) {
      // The file name carries the surname: the corrected one gets its own.
      if (sheet.FileName != sheet.Row->FileName) sheet.RespelledFrom = sheet.Row->FileName;
    } else if (sheet.Row->Place == sheet.Number) {
      sheet.FileName = sheet.Row->FileName;
    } else if (sheet.FileName != sheet.Row->FileName && Exists(out / TextPath(sheet.Row->FileName), files)) {
      sheet.RenamedFrom = sheet.Row->FileName;
      renamedAway.insert(sheet.RenamedFrom);
    }
  }
  std::map<std::string, std::string> owners;  // file name -> whose
  for (const TPlannedSheet& sheet : plan) {
    const auto [at, fresh] = owners.emplace(sheet.FileName, sheet.Entry->SurnameUtf8);
    if (!fresh) {
      throw GroupError(Format(_("%s: %s and %s would both be written to %s; nothing written"),
                              ShownPath(request.Roster).c_str(), ShownName(at->second).c_str(),
                              ShownName(sheet.Entry->SurnameUtf8).c_str(), ShownName(sheet.FileName).c_str()));
    }
  }
  for (const TRegisterRow* row : left) {
    if (owners.count(row->FileName) != 0) {
      throw GroupError(Format(_("%s: %s would be written over the sheet of a student no longer in the "
                                "roster, %s; nothing written"),
                              ShownPath(request.Roster).c_str(), ShownPath(out / TextPath(row->FileName)).c_str(),
                              ShownName(row->SurnameUtf8).c_str()));
    }
  }
  WarnOfNamesakes(run.Roster, plan, run.Reporter);
}

namespace {

// What the checks before writing found, refused all together once every
// sheet is looked at.
struct TWritingProblems {
  std::vector<std::string> Differing;      // sheets that differ from their codes' (refused unless forced)
  std::vector<std::string> OtherRounding;  // sheets another rounding gives: refused, forced or not
  std::vector<std::string> Others;         // names written over, for CheckTargets
};

// A file there at the end of the renames: there, and not renamed away.
bool ThereAfterRenames(const TBatchRun& run, const std::string& name) {
  return Exists(run.Request.OutFolder / TextPath(name), run.Files) && run.RenamedAway.count(name) == 0;
}

// The sheet a student's code gives now, as a batch would write it.
std::string ExpectedSheet(TBatchRun& run, const std::string& surname, const TPlannedSheet& sheet) {
  TQuietReporter quiet;
  return RedrawSheet(surname, sheet.Code, run.Request.DataFolder, run.Clock, quiet, sheet.Rounding, DrawingFiles(run));
}

// A sheet that differs from what the register's rounding gives may be the
// student's own sheet of the other rounding, the register having lost its
// column FSIN/FCOS: read back as verify reads it, it is never replaced.
bool DrawnOtherwise(TBatchRun& run, TWritingProblems& problems, const std::string& name, const TPlannedSheet& sheet,
                    const std::string& surnameUtf8) {
  const std::filesystem::path& out = run.Request.OutFolder;
  const TSheetCheck check =
      CheckSheet(out / TextPath(name), run.Request.DataFolder, run.Clock, kRoundingFamilies, DrawingFiles(run));
  if (check.Status != TCheckStatus::Matches || check.Rounding == sheet.Rounding || check.SurnameUtf8 != surnameUtf8 ||
      check.TaskCodeUtf8 != sheet.Code) {
    return false;
  }
  problems.OtherRounding.push_back(
      Format(_("%s is the %s sheet of its code %s, but the register gives the student the %s "
               "rounding"),
             ShownName(PathText(out / TextPath(name))).c_str(), std::string(RoundingName(check.Rounding)).c_str(),
             sheet.Code.c_str(), std::string(RoundingName(sheet.Rounding)).c_str()));
  return true;
}

void AddDiffering(TWritingProblems& problems, const std::filesystem::path& path, const TPlannedSheet& sheet) {
  problems.Differing.push_back(
      Format(_("%s differs from the sheet its code %s gives now"), ShownPath(path).c_str(), sheet.Code.c_str()));
}

// A corrected surname's sheets: the old spelling's, to be removed, and the
// new one's, if a batch cut short already wrote it.
void CheckRespelledSheet(TBatchRun& run, TWritingProblems& problems, const TPlannedSheet& sheet) {
  const std::filesystem::path& out = run.Request.OutFolder;
  TFileSystem& files = run.Files;
  // The old spelling's sheet is removed: only as its code gave it,
  // unless forced, so that nothing edited by hand is lost unasked.
  const std::string old = sheet.Row->FileName;
  const TTargetKind kind = TargetKind(out / TextPath(old), files);
  if (kind == TTargetKind::Other) {
    problems.Others.push_back(old);
  } else if (kind == TTargetKind::RegularFile) {
    const std::string expected = ExpectedSheet(run, Utf8ToWindows1251(sheet.Row->SurnameUtf8), sheet);
    if (ReadBatchFile(out / TextPath(old), files) != expected &&
        !DrawnOtherwise(run, problems, old, sheet, sheet.Row->SurnameUtf8) && !run.Request.Force) {
      AddDiffering(problems, out / TextPath(old), sheet);
    }
  }
  // A sheet of the new spelling already there is one a batch cut short
  // wrote; anything else there is another file in the way.
  if (!sheet.RespelledFrom.empty() && ThereAfterRenames(run, sheet.FileName)) {
    const std::filesystem::path target = out / TextPath(sheet.FileName);
    const std::string expected = ExpectedSheet(run, sheet.Entry->Surname, sheet);
    if (TargetKind(target, files) != TTargetKind::RegularFile || ReadBatchFile(target, files) != expected) {
      problems.Others.push_back(sheet.FileName);
    }
  }
}

// A registered (or recovered) student's sheet: kept when it is what its code
// gives, else rewritten, forced or where nothing is there.
void CheckRegisteredSheet(TBatchRun& run, TWritingProblems& problems, TPlannedSheet& sheet) {
  const TBatchRequest& request = run.Request;
  const std::filesystem::path& out = request.OutFolder;
  TFileSystem& files = run.Files;
  const std::filesystem::path target = out / TextPath(sheet.FileName);
  const std::string current = sheet.RenamedFrom.empty() ? sheet.FileName : sheet.RenamedFrom;
  if (!sheet.RenamedFrom.empty() && ThereAfterRenames(run, sheet.FileName)) {
    throw GroupError(Format(_("%s: %s would be renamed to %s, which is already there; nothing written"),
                            ShownPath(request.Roster).c_str(), ShownPath(out / TextPath(sheet.RenamedFrom)).c_str(),
                            ShownPath(target).c_str()));
  }
  if (!Exists(out / TextPath(current), files)) {
    sheet.Action = TSheetAction::Write;
    return;
  }
  if (TargetKind(out / TextPath(current), files) != TTargetKind::RegularFile) {
    problems.Others.push_back(current);
    sheet.Action = TSheetAction::Rewrite;
    return;
  }
  const std::string expected = ExpectedSheet(run, sheet.Entry->Surname, sheet);
  if (ReadBatchFile(out / TextPath(current), files) == expected) {
    sheet.Action = TSheetAction::Keep;
    return;
  }
  sheet.Action = TSheetAction::Rewrite;
  if (DrawnOtherwise(run, problems, current, sheet, sheet.Entry->SurnameUtf8)) return;
  if (!request.Force) AddDiffering(problems, out / TextPath(current), sheet);
}

// Files the register does not know that would be written over: only with
// Force, and only regular files; then the checksums and the PDF, which a
// register's batch replaces.
void CheckFilesInTheWay(TBatchRun& run, TWritingProblems& problems) {
  const std::filesystem::path& out = run.Request.OutFolder;
  TFileSystem& files = run.Files;
  if (!run.Result.Reissued) {
    problems.Others.push_back(kRegisterFileName);
    problems.Others.push_back(kReferenceListingFileName);
  } else {
    // A reissue replaces both; each must be a file it may replace, known
    // before any sheet is written.
    std::vector<std::string> own;
    // So is the PDF of its sheets, asked for again: a batch's own file.
    for (const char* name : {kReferenceListingFileName, kRegisterFileName, kBatchPdfName}) {
      if (name == kBatchPdfName && !run.Request.Pdf) continue;
      if (Exists(out / TextPath(name), files)) own.push_back(name);
    }
    CheckTargets(out, own, true, files);
  }
  if (run.Request.Pdf && !run.Result.Reissued) problems.Others.push_back(kBatchPdfName);
  std::vector<std::string> present;
  for (const std::string& name : problems.Others) {
    if (Exists(out / TextPath(name), files)) present.push_back(name);
  }
  CheckTargets(out, present, run.Request.Force, files);
}

}  // namespace

// What becomes of each file (kept, written, rewritten), with everything that
// can refuse checked before anything is written: sheets that differ from
// their codes' (unless forced), files in the way, the register's own files.
void CheckBeforeWriting(TBatchRun& run) {
  TWritingProblems problems;
  for (TPlannedSheet& sheet : run.Plan) {
    if (sheet.Action == TSheetAction::Respell) {
      CheckRespelledSheet(run, problems, sheet);
    } else if (sheet.Row == nullptr && !sheet.Recovered) {
      if (ThereAfterRenames(run, sheet.FileName)) {
        problems.Others.push_back(sheet.FileName);
        sheet.Action = TSheetAction::Rewrite;
      }
    } else {
      CheckRegisteredSheet(run, problems, sheet);
    }
  }
  if (!problems.OtherRounding.empty()) {
    throw GroupError(
        ProblemList(problems.OtherRounding,
                    Format(_("nothing written, forced or not, since a sheet handed out never changes its "
                             "variant: was the register's column %s deleted? Put it back after the column of the "
                             "file, each row with the rounding its sheet was drawn with (amd or intel)"),
                           kRoundingColumnName)));
  }
  if (!problems.Differing.empty()) {
    throw GroupError(
        ProblemList(problems.Differing, _("nothing written (--force writes them again with the same codes)")));
  }
  CheckFilesInTheWay(run, problems);
}
