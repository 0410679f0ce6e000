#include "group/Batch.h"
#include "group/BatchSteps.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <optional>
#include <set>
#include <map>

#include "group/GroupError.h"
#include "group/WholeFile.h"
#include "group/Csv.h"
#include "group/Fingerprint.h"
#include "group/Interruption.h"
#include "group/Placement.h"
#include "group/ReferenceCheck.h"
#include "group/Register.h"
#include "group/Roster.h"
#include "group/SheetCheck.h"
#include "group/SheetIssuer.h"
#include "group/Utf8.h"
#include "shell/files/Windows1251.h"
#include "shell/state/ProgramState.h"
#include "group/Wording.h"

namespace {

// A reporter for the clock derivation, which never warns.
class TSilentReporter : public TReporter {
 public:
  void Warning(const std::string&) override {}
  void ErrorBox(const IoError&) override {}
  void FatalReport(const IoError&) override {}
};

constexpr std::size_t kMaxSurnameBytes = 80;

std::size_t Digits(std::size_t value) {
  std::size_t digits = 1;
  while (value >= 10) {
    value /= 10;
    ++digits;
  }
  return digits;
}

// Sheets drafted before one sync makes them all durable: one sync of the
// file system costs about as much as one file's, and each sheet's own would
// make a batch a hundred times slower.
constexpr std::size_t kSheetsPerSync = 1000;

// The output folder, open and locked for the whole batch, so that a second
// batch into it cannot mix its sheets and register with this one's.
class TFolderLock {
 public:
  TFolderLock(const std::filesystem::path& folder, TFileSystem& files)
      : Folder(folder), Files(files), Fd(files.OpenFolder(folder.c_str())) {
    if (Fd < 0) throw GroupError(DescribeErrno(folder.string(), _("cannot open the folder"), errno));
    if (Files.Lock(Fd, true) != 0) {
      const int error = errno;
      Files.Close(Fd);
      if (error == EAGAIN) {
        throw GroupError(Format(_("%s: another batch is writing into this folder; run this one when it has ended"),
                              folder.c_str()));
      }
      throw GroupError(DescribeErrno(folder.string(), _("cannot lock the folder"), error));
    }
  }
  ~TFolderLock() { Files.Close(Fd); }
  TFolderLock(const TFolderLock&) = delete;
  TFolderLock& operator=(const TFolderLock&) = delete;

  // Every file written so far, to the disk.
  void SyncAll() const {
    if (Files.SyncAll(Fd) != 0) throw GroupError(DescribeErrno(Folder.string(), _("cannot write to the disk"), errno));
  }
  // The names renamed into the folder, to the disk.
  void Sync() const {
    if (Files.Sync(Fd) != 0) throw GroupError(DescribeErrno(Folder.string(), _("cannot write to the disk"), errno));
  }

 private:
  std::filesystem::path Folder;
  TFileSystem& Files;
  int Fd;
};

// Refuses before anything is written: without force any file of the batch
// that exists, with force any that is not a regular file.
void CheckTargets(const std::filesystem::path& folder, const std::vector<std::string>& names, bool force,
                  TFileSystem& files) {
  std::optional<std::filesystem::path> first;
  std::size_t refused = 0;
  for (const std::string& name : names) {
    const TTargetKind kind = TargetKind(folder / name, files);
    if (kind == TTargetKind::Missing || (force && kind == TTargetKind::RegularFile)) continue;
    if (refused++ == 0) first = folder / name;
  }
  if (refused == 0) return;
  const std::size_t more = refused - 1;
  if (force) {
    throw GroupError(more == 0 ? Format(_("%s: not a regular file (--force replaces regular files only); nothing "
                                        "written"),
                                      ShownPath(*first).c_str())
                             : Format(WordingPlural("%s: not a regular file, and %zu more of the batch's files (--force "
                                               "replaces regular files only); nothing written",
                                               "%s: not a regular file, and %zu more of the batch's files (--force "
                                               "replaces regular files only); nothing written",
                                               more),
                                      ShownPath(*first).c_str(), more));
  }
  throw GroupError(more == 0 ? Format(_("%s: already exists (--force replaces them); nothing written"), ShownPath(*first).c_str())
                           : Format(WordingPlural("%s: already exists, and %zu more of the batch's files (--force "
                                             "replaces them); nothing written",
                                             "%s: already exists, and %zu more of the batch's files (--force "
                                             "replaces them); nothing written",
                                             more),
                                    ShownPath(*first).c_str(), more));
}

// Throws a failure of the same kind with another message.
[[noreturn]] void Rethrow(const GroupError& failure, const std::string& message) {
  if (dynamic_cast<const Interruption*>(&failure) != nullptr) throw Interruption(message);
  throw GroupError(message);
}

// Creates folder and the folders above it that are missing, as mkdir -p.
void MakeFolders(const std::filesystem::path& folder, TFileSystem& files) {
  if (folder.empty() || Exists(folder, files)) return;
  const std::filesystem::path parent = folder.parent_path();
  if (parent != folder) MakeFolders(parent, files);
  if (files.MakeFolder(folder.c_str()) != 0 && errno != EEXIST) {
    throw GroupError(DescribeErrno(folder.string(), _("cannot create the folder"), errno));
  }
}

// "1, 4, 34"; past ten numbers, how many more.
std::string NumberList(const std::vector<std::size_t>& numbers) {
  constexpr std::size_t kListed = 10;
  std::string text;
  for (std::size_t i = 0; i < numbers.size() && i < kListed; ++i) {
    text += (text.empty() ? "" : ", ") + std::to_string(numbers[i]);
  }
  if (numbers.size() > kListed) {
    text += ' ';
    text += Format(WordingPlural("and %zu more", "and %zu more", numbers.size() - kListed), numbers.size() - kListed);
  }
  return text;
}

// The first of a list of problems, how many more, and what to do.
std::string ProblemList(const std::vector<std::string>& problems, const std::string& remedy) {
  std::string text = problems.front();
  if (problems.size() > 1) {
    text += Format(WordingPlural(", and %zu more", ", and %zu more", problems.size() - 1), problems.size() - 1);
  }
  return text + "; " + remedy;
}

// Namesakes, each group with their roster lines and their sheets' files,
// and whether a column tells them apart should the roster be sorted anew.
void WarnOfNamesakes(const TRoster& roster, const std::vector<TPlannedSheet>& plan, TReporter& reporter) {
  std::map<std::string, std::vector<const TPlannedSheet*>> bySurname;
  for (const TPlannedSheet& sheet : plan) bySurname[sheet.Entry->SurnameUtf8].push_back(&sheet);
  for (const TPlannedSheet& sheet : plan) {
    const std::vector<const TPlannedSheet*>& same = bySurname[sheet.Entry->SurnameUtf8];
    if (same.size() < 2 || same.front() != &sheet) continue;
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
                     ShownName(sheet.Entry->SurnameUtf8).c_str(), NumberList(lines).c_str(), shownFiles.c_str(),
                     ShownName(*tellingColumn).c_str())
            : Format(_("namesakes: %s on lines %s of the roster, sheets %s; each gets a sheet and a code of their "
                       "own, but only their order tells them apart: a column of their first names (\"Имя\") keeps "
                       "their codes apart should the roster be sorted anew"),
                     ShownName(sheet.Entry->SurnameUtf8).c_str(), NumberList(lines).c_str(), shownFiles.c_str()));
  }
}

// A file of the batch's folder, whole: an earlier sheet or checksums.
std::string ReadBytes(const std::filesystem::path& path, TFileSystem& files) {
  TWholeFile file = ReadWholeFile(path, 1 << 20, files);
  switch (file.Outcome) {
    case TReadOutcome::Read: return std::move(file.Bytes);
    case TReadOutcome::Folder: throw GroupError(Format("%s: %s", ShownPath(path).c_str(), _("is a folder")));
    case TReadOutcome::TooLarge:
      throw GroupError(Format(_("%s: far larger than a file of a batch"), ShownPath(path).c_str()));
    case TReadOutcome::Failed: break;
  }
  throw GroupError(path.string() + ": " + file.Failure);
}

}  // namespace

std::vector<std::string> BatchCodes(std::int32_t first, std::size_t count) {
  std::vector<std::string> codes;
  codes.reserve(count);
  for (std::size_t k = 0; k < count; ++k) {
    codes.push_back(std::to_string((static_cast<std::int64_t>(first) + static_cast<std::int64_t>(k)) %
                                   kCodeLimit));
  }
  return codes;
}

std::int32_t FirstCodeFromClock(TClock& clock) {
  TProgramState state;
  TSilentReporter silent;
  DeriveTaskCode(state, clock, silent);
  return state.Seed;
}

std::string SheetFileName(std::size_t line, std::size_t lastLine, std::string_view surnameUtf8) {
  const std::size_t width = std::max<std::size_t>(2, Digits(lastLine));
  char number[32];
  std::snprintf(number, sizeof number, "%0*zu-", static_cast<int>(width), line);
  std::string surname;
  for (char c : surnameUtf8) {
    const auto byte = static_cast<unsigned char>(c);
    const bool refused = byte < 0x20 || byte == 0x7F || std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos;
    surname += refused ? '_' : c;
  }
  if (surname.size() > kMaxSurnameBytes) {
    std::size_t cut = kMaxSurnameBytes;
    // Never cut inside a UTF-8 sequence.
    while (cut > 0 && (static_cast<unsigned char>(surname[cut]) & 0xC0) == 0x80) --cut;
    surname.resize(cut);
  }
  return number + surname + ".txt";
}

std::string ShortList(const std::vector<std::string>& items) {
  constexpr std::size_t kListed = 10;
  const std::size_t shown = std::min(items.size(), kListed);
  std::string text;
  for (std::size_t k = 0; k < shown; ++k) {
    text += (k == 0 ? "" : k + 1 == items.size() ? std::string(_(" and ")) : ", ") + items[k];
  }
  if (items.size() > kListed) {
    text += ' ';
    text += Format(WordingPlural("and %zu more", "and %zu more", items.size() - kListed), items.size() - kListed);
  }
  return text;
}

std::filesystem::path DefaultOutFolder(const std::filesystem::path& roster) {
  std::filesystem::path folder = roster;
  folder.replace_extension();
  // A roster without an extension would name its own file.
  if (folder == roster) folder += ".sheets";
  return folder;
}

std::vector<std::string> SameVariantWarnings(const std::vector<TRosterEntry>& entries,
                                             const std::vector<std::string>& codes,
                                             const std::vector<TDrawnVariant>& variants) {
  std::vector<std::string> warnings;
  for (const std::vector<std::size_t>& group : SameVariantGroups(variants)) {
    std::string lines, surnames, groupCodes;
    for (std::size_t k = 0; k < group.size(); ++k) {
      const std::string separator = k == 0 ? "" : k + 1 == group.size() ? std::string(_(" and ")) : ", ";
      lines += separator + std::to_string(entries[group[k]].LineNumber);
      surnames += (k == 0 ? "" : ", ") + entries[group[k]].SurnameUtf8;
      groupCodes += separator + codes[group[k]];
    }
    warnings.push_back(Format(_("roster lines %s (%s) get the same variant, codes %s"), lines.c_str(),
                              surnames.c_str(), groupCodes.c_str()));
  }
  return warnings;
}

namespace {

// The number a student's sheet gets in a folder numbered so, and the
// largest one of the roster, which sets the numbers' width.
std::size_t SheetNumber(TSheetNumbering numbering, const TRosterEntry& entry) {
  return numbering == TSheetNumbering::ByLine ? entry.LineNumber : entry.Place;
}

std::size_t LastSheetNumber(TSheetNumbering numbering, const TRoster& roster) {
  return SheetNumber(numbering, roster.Entries.back());
}

std::string NumberedSheetName(TSheetNumbering numbering, const TRoster& roster, const TRosterEntry& entry) {
  return SheetFileName(SheetNumber(numbering, entry), LastSheetNumber(numbering, roster), entry.SurnameUtf8);
}

// Moves renumbered sheets to their new names through hidden ones, so that
// two may swap. A signal does not stop it (renames are quick; the caller
// honours the signal after them), and a failure part way moves every sheet
// back to its old name: the folder is the old one or the new one, and no
// hidden file is left either way.
void RenameSheets(const std::filesystem::path& out, const std::vector<const TPlannedSheet*>& sheets,
                  TFileSystem& files) {
  std::vector<std::filesystem::path> hidden;
  std::size_t placed = 0;
  // Back to the old names, best effort: the newest moves first, so that a
  // name is free again before it is needed.
  const auto rollBack = [&] {
    for (std::size_t k = placed; k-- > 0;) {
      files.Rename((out / sheets[k]->FileName).c_str(), (out / sheets[k]->RenamedFrom).c_str(), false);
    }
    for (std::size_t k = placed; k < hidden.size(); ++k) {
      files.Rename(hidden[k].c_str(), (out / sheets[k]->RenamedFrom).c_str(), false);
    }
  };
  for (const TPlannedSheet* sheet : sheets) {
    std::filesystem::path aside;
    const int fd = CreateTemporaryBeside(out / sheet->FileName, aside, files);
    files.Close(fd);
    if (files.Rename((out / sheet->RenamedFrom).c_str(), aside.c_str(), true) != 0) {
      const int failure = errno;
      Discard(aside, files);
      rollBack();
      throw GroupError(DescribeErrno((out / sheet->RenamedFrom).string(), _("cannot rename"), failure) + "; " +
                     _("nothing written"));
    }
    hidden.push_back(aside);
  }
  for (; placed < sheets.size(); ++placed) {
    if (files.Rename(hidden[placed].c_str(), (out / sheets[placed]->FileName).c_str(), false) != 0) {
      const int failure = errno;
      rollBack();
      throw GroupError(DescribeErrno((out / sheets[placed]->FileName).string(), _("cannot rename into"), failure) +
                     "; " + _("nothing written"));
    }
  }
}

// Reads back the code of each student's sheet that is already at its place
// in a folder without a register, trying each rounding from the batch's;
// the sheet must be the student's, with a code a batch gives, and no two
// the same. A file that is not a task sheet is left to the checks of files
// in the way. Returns how many codes were read back.
std::size_t RecoverCodes(std::vector<TPlannedSheet>& plan, const TRoster& roster, TSheetNumbering numbering,
                         const std::filesystem::path& dataFolder, TRounding rounding,
                         const std::filesystem::path& out, TClock& clock, TFileSystem& files) {
  std::vector<TRounding> roundings{rounding};
  for (const TRounding family : kRoundingFamilies) {
    if (family != rounding) roundings.push_back(family);
  }
  std::map<std::string, const TPlannedSheet*> codes;
  std::vector<std::string> problems;
  std::size_t recovered = 0;
  for (TPlannedSheet& sheet : plan) {
    const std::filesystem::path path = out / NumberedSheetName(numbering, roster, *sheet.Entry);
    if (TargetKind(path, files) != TTargetKind::RegularFile) continue;
    const TSheetCheck check = CheckSheet(path, dataFolder, clock, roundings, files);
    if (check.Status == TCheckStatus::Unreadable) continue;
    if (check.SurnameUtf8 != sheet.Entry->SurnameUtf8) {
      problems.push_back(Format(_("%s is the sheet of %s (code %s), not of %s"), ShownPath(path).c_str(),
                                ShownName(check.SurnameUtf8).c_str(), ShownName(check.TaskCodeUtf8).c_str(),
                                ShownName(sheet.Entry->SurnameUtf8).c_str()));
      continue;
    }
    if (!IsBatchCode(check.TaskCodeUtf8)) {
      problems.push_back(Format(_("%s prints the code %s, which is not a code of a batch (1 to 7 digits)"),
                                ShownPath(path).c_str(), ShownName(check.TaskCodeUtf8).c_str()));
      continue;
    }
    const auto [other, fresh] = codes.emplace(check.TaskCodeUtf8, &sheet);
    if (!fresh) {
      problems.push_back(Format(_("%s prints the code %s, as the sheet of %s does"), ShownPath(path).c_str(),
                                ShownName(check.TaskCodeUtf8).c_str(), ShownName(other->second->Entry->SurnameUtf8).c_str()));
      continue;
    }
    sheet.Code = check.TaskCodeUtf8;
    // A sheet some rounding gives keeps that rounding; an edited one gets
    // the batch's when it is written again.
    sheet.Rounding = check.Status == TCheckStatus::Matches ? check.Rounding : rounding;
    sheet.Recovered = true;
    ++recovered;
  }
  if (!problems.empty()) {
    throw GroupError(ProblemList(problems, Format(_("nothing written: %s is missing, and a code already handed out "
                                                  "never passes to another student; put the register back, or move "
                                                  "these sheets away"),
                                                kRegisterFileName)));
  }
  return recovered;
}

}  // namespace

namespace {

// The renames, then the register at once (see RenameSheets).
void MoveRenumberedSheets(TBatchRun& run, const TFolderLock& folder) {
  TFileSystem& files = run.Files;
  TBatchResult& result = run.Result;
  std::vector<TPlannedSheet>& plan = run.Plan;
  const std::filesystem::path& out = run.Request.OutFolder;
  const std::string& registerText = run.RegisterText;
  // Writing: renames first, then the sheets, then the checksums and the
  // register.
  std::vector<const TPlannedSheet*> renamed;
  for (const TPlannedSheet& sheet : plan) {
    if (!sheet.RenamedFrom.empty()) renamed.push_back(&sheet);
  }
  if (!renamed.empty()) {
    const TInterruptionHold hold;
    RenameSheets(out, renamed, files);
    result.Renamed = renamed.size();
    // The register follows the renames at once, so that the folder is the
    // new one whatever ends the batch from here; a sheet still to be
    // written is one a rerun writes with its registered code.
    try {
      WriteFileAtomically(result.RegisterPath, registerText, true, files);
    } catch (const GroupError& failure) {
      throw GroupError(Format(_("%s; the sheets were renamed, but the register is as it was"), failure.what()));
    }
    folder.Sync();
  }
}

// The sheets of corrected surnames, drafted whole under their new names;
// then, holding off signals, all put in place, the register written at once
// and the old spellings' files removed. A failure before the register is
// written takes the new files away again, so the folder holds the old names
// and register or the new ones, and a student is never there twice. (A
// sheet whose file name the correction leaves as it was is replaced in
// place; its register row follows at once.)
void RespellSheets(TBatchRun& run, const TFolderLock& folder) {
  const TBatchRequest& request = run.Request;
  TFileSystem& files = run.Files;
  TBatchResult& result = run.Result;
  const std::filesystem::path& out = request.OutFolder;
  std::vector<const TPlannedSheet*> respelled;
  for (const TPlannedSheet& sheet : run.Plan) {
    if (sheet.Action == TSheetAction::Respell) respelled.push_back(&sheet);
  }
  if (respelled.empty()) return;
  std::vector<TDraftSheet> drafts;
  std::vector<bool> existed;
  std::size_t placed = 0;
  const auto undo = [&] {
    for (std::size_t k = placed; k < drafts.size(); ++k) Discard(drafts[k].Temporary, files);
    for (std::size_t k = 0; k < placed; ++k) {
      if (!existed[k] && !respelled[k]->RespelledFrom.empty()) files.Remove(drafts[k].Target.c_str());
    }
  };
  try {
    for (const TPlannedSheet* planned : respelled) {
      ThrowIfInterrupted(_("interrupted"));
      TSheetRequest sheet;
      sheet.Surname = planned->Entry->Surname;
      sheet.TaskCode = planned->Code;
      sheet.DataFolder = request.DataFolder;
      sheet.Target = out / planned->FileName;
      // What is at the new name was checked: a copy a batch cut short left,
      // or, forced, a file to replace.
      sheet.Force = true;
      sheet.Rounding = planned->Rounding;
      existed.push_back(Exists(sheet.Target, files));
      drafts.push_back(DraftSheet(sheet, false, run.Clock, run.Reporter, DrawingFiles(run)));
    }
    folder.SyncAll();
  } catch (const GroupError& failure) {
    undo();
    Rethrow(failure, std::string(failure.what()) + "; " + _("nothing written"));
  }
  {
    const TInterruptionHold hold;
    try {
      for (; placed < drafts.size(); ++placed) PlaceFile(drafts[placed].Temporary, drafts[placed].Target, true, files);
      WriteFileAtomically(result.RegisterPath, run.RegisterText, true, files);
    } catch (const GroupError& failure) {
      undo();
      throw GroupError(Format(_("%s; the sheets of the corrected surnames and the register are as they were"),
                              failure.what()));
    }
    for (std::size_t k = 0; k < respelled.size(); ++k) {
      const TPlannedSheet* sheet = respelled[k];
      // Under the same name, the old sheet was replaced, if it was there.
      if (sheet->RespelledFrom.empty()) {
        if (!existed[k]) ++result.RespelledWithoutOld;
        continue;
      }
      if (!Exists(out / sheet->RespelledFrom, files)) {
        ++result.RespelledWithoutOld;
        continue;
      }
      if (files.Remove((out / sheet->RespelledFrom).c_str()) != 0) {
        ++result.RespelledOldLeft;
        run.Reporter.Warning(DescribeErrno((out / sheet->RespelledFrom).string(),
                                           _("cannot remove the sheet of the old spelling"), errno) +
                             "; " + _("the register names the new one; remove it by hand"));
      }
    }
    folder.Sync();
  }
  result.Respelled = respelled.size();
}

// The sheets to write, drafted and made durable a chunk at a time; a
// failure part way says how many were written.
void WriteSheets(TBatchRun& run, const TFolderLock& folder, const std::function<void(std::size_t, std::size_t)>& progress) {
  const TBatchRequest& request = run.Request;
  TClock& clock = run.Clock;
  TReporter& reporter = run.Reporter;
  TFileSystem& files = run.Files;
  TBatchResult& result = run.Result;
  std::vector<TPlannedSheet>& plan = run.Plan;
  const std::filesystem::path& out = run.Request.OutFolder;
  const std::size_t count = run.Roster.Entries.size();
  // The sheets to write, drafted and made durable a chunk at a time.
  std::vector<std::size_t> pending;
  for (std::size_t i = 0; i < count; ++i) {
    if (plan[i].Action == TSheetAction::Keep || plan[i].Action == TSheetAction::Respell) {
      if (plan[i].Action == TSheetAction::Keep) ++result.Kept;
      if (progress) progress(i + 1, count);
    } else {
      pending.push_back(i);
    }
  }
  std::size_t written = 0;
  std::vector<TDraftSheet> drafts;
  std::size_t placed = 0;
  const auto failed = [&](const GroupError& failure) {
    for (std::size_t k = placed; k < drafts.size(); ++k) Discard(drafts[k].Temporary, files);
    Rethrow(failure, std::string(failure.what()) + "; " +
                         (result.Reissued ? Format(WordingPlural("%zu of %zu sheet was written, the register is as it was",
                                                            "%zu of %zu sheets were written, the register is as it was",
                                                            pending.size()),
                                                   written, pending.size())
                                          : Format(WordingPlural("%zu of %zu sheet was written, no register",
                                                            "%zu of %zu sheets were written, no register", count),
                                                   written, count)));
  };
  for (std::size_t start = 0; start < pending.size(); start += kSheetsPerSync) {
    const std::size_t end = std::min(pending.size(), start + kSheetsPerSync);
    drafts.clear();
    placed = 0;
    try {
      for (std::size_t k = start; k < end; ++k) {
        ThrowIfInterrupted(_("interrupted"));
        const TPlannedSheet& planned = plan[pending[k]];
        TSheetRequest sheet;
        sheet.Surname = planned.Entry->Surname;
        sheet.TaskCode = planned.Code;
        sheet.DataFolder = request.DataFolder;
        sheet.Target = out / planned.FileName;
        sheet.Force = planned.Action == TSheetAction::Rewrite;
        sheet.Rounding = planned.Rounding;
        drafts.push_back(DraftSheet(sheet, false, clock, reporter, DrawingFiles(run)));
      }
      folder.SyncAll();
      for (std::size_t k = start; k < end; ++k) {
        ThrowIfInterrupted(_("interrupted"));
        const TPlannedSheet& planned = plan[pending[k]];
        // Counted as placed first: a failed placement removes its own file.
        const TDraftSheet& draft = drafts[placed++];
        PlaceFile(draft.Temporary, draft.Target, planned.Action == TSheetAction::Rewrite, files);
        ++written;
        if (planned.Row != nullptr) {
          ++(planned.Action == TSheetAction::Write ? result.Written : result.Rewritten);
        }
        if (progress) progress(pending[k] + 1, count);
      }
      folder.Sync();
    } catch (const GroupError& failure) {
      failed(failure);
    }
  }
}

// The checksums and the register last (once the register is there, the
// batch is complete), then the PDF when asked for.
void RecordBatch(TBatchRun& run, const TFolderLock& folder) {
  const TBatchRequest& request = run.Request;
  TReporter& reporter = run.Reporter;
  TFileSystem& files = run.Files;
  TBatchResult& result = run.Result;
  std::vector<TPlannedSheet>& plan = run.Plan;
  const std::string& listing = run.Listing;
  const std::filesystem::path& out = run.Request.OutFolder;
  const std::size_t count = run.Roster.Entries.size();
  const std::string& registerText = run.RegisterText;
  try {
    // The register last: once it is there, the batch is complete.
    WriteFileAtomically(result.ListingPath, listing, true, files);
    WriteFileAtomically(result.RegisterPath, registerText, true, files);
  } catch (const GroupError& failure) {
    Rethrow(failure, std::string(failure.what()) + "; " +
                         (result.Reissued ? std::string(_("the sheets were written, but the register is as it was"))
                                          : Format(WordingPlural("the sheet was written, but no register",
                                                            "all %zu sheets were written, but no register", count),
                                                   count)));
  }
  try {
    folder.Sync();
  } catch (const GroupError& failure) {
    throw GroupError(Format(_("%s; the sheets and the register are in place, but a power cut may undo that"),
                          failure.what()));
  }
  if (request.Pdf) {
    std::vector<std::filesystem::path> sheets;
    for (const TPlannedSheet& sheet : plan) sheets.push_back(out / sheet.FileName);
    try {
      request.Pdf(sheets, result.PdfPath, reporter, files);
    } catch (const NotDurable& failure) {
      throw NotDurable(Format(_("%s; the sheets and the register were written too"), failure.what()));
    } catch (const GroupError& failure) {
      Rethrow(failure, Format(_("%s; the sheets and the register were written, but no PDF"), failure.what()));
    }
  }
  result.Sheets = count;
}

}  // namespace

// The roster, the reference files usable, and their fingerprint.
void ReadBatchInputs(TBatchRun& run) {
  const TBatchRequest& request = run.Request;
  run.Roster = ReadRoster(request.Roster, request.RosterColumn, run.Files);
  run.Result.FoundColumn = run.Roster.FoundColumn;
  run.Result.FoundHeader = run.Roster.FoundHeader;
  if (run.Roster.Entries.size() > static_cast<std::size_t>(kCodeLimit)) {
    throw GroupError(Format(_("%s: more students than there are codes"), ShownPath(request.Roster).c_str()));
  }
  RequireUsableReferenceFiles(request.DataFolder, request.AllowOddData, run.Files);
  run.References = std::make_unique<TReferenceFilesInMemory>(request.DataFolder, run.Files);
  run.Listing = run.References->Listing();
  run.Result.Fingerprint = TextSha256(run.Listing);
}

// The register in the output folder, when there is one.
void ReadPreviousRegister(TBatchRun& run) {
  const std::filesystem::path& out = run.Request.OutFolder;
  TBatchResult& result = run.Result;
  result.RegisterPath = out / kRegisterFileName;
  result.ListingPath = out / kReferenceListingFileName;
  if (run.Request.Pdf) result.PdfPath = out / kBatchPdfName;
  // A register that is not a regular file is no register: it is refused
  // below as any file in the way is.
  result.Reissued = TargetKind(result.RegisterPath, run.Files) == TTargetKind::RegularFile;
  if (result.Reissued) run.Previous = ReadRegister(result.RegisterPath, run.Files);
  // A folder an earlier version issued keeps its sheets' numbers, the roster
  // lines, so that no sheet moves unasked; --renumber, which renames them
  // anyway, numbers it by place from then on.
  if (result.Reissued && run.Previous.Numbering == TSheetNumbering::ByLine && !run.Request.Renumber) {
    run.Numbering = TSheetNumbering::ByLine;
  }
  // Its register lost, such a folder is known by a student's sheet under the
  // line's number that no student's place gives: the codes its sheets print
  // are read back from their own names.
  if (!result.Reissued) {
    std::set<std::string> byPlace;
    for (const TRosterEntry& entry : run.Roster.Entries) {
      byPlace.insert(NumberedSheetName(TSheetNumbering::ByPlace, run.Roster, entry));
    }
    for (const TRosterEntry& entry : run.Roster.Entries) {
      const std::string name = NumberedSheetName(TSheetNumbering::ByLine, run.Roster, entry);
      if (byPlace.count(name) == 0 && TargetKind(out / name, run.Files) == TTargetKind::RegularFile) {
        run.Numbering = TSheetNumbering::ByLine;
        break;
      }
    }
  }
}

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
  std::set<std::size_t> UnsureEntries;    // the roster entries and register rows of the guesses
  std::set<std::size_t> UnsureRows;
};

// A student whose surname and telling columns only one roster entry and
// one register row share is that row's. Namesakes that nothing tells apart
// pair in order, but only as far as each still stands where it stood among
// the students paired so: after the same one of them. Where they moved
// against the others (a roster sorted anew) or one of several left, which
// is whose would be a guess, and it is refused.
TSurnameMatch MatchBySurname(const TRoster& roster, const TRegister& previous, std::vector<bool>& used) {
  const std::vector<TNamesakeColumn> columns = NamesakeColumns(roster, previous);
  const std::size_t count = roster.Entries.size();
  std::vector<std::size_t> order(previous.Rows.size());
  for (std::size_t r = 0; r < order.size(); ++r) order[r] = r;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return previous.Rows[a].LineNumber < previous.Rows[b].LineNumber;
  });
  struct TSide {
    std::vector<std::size_t> Entries;  // in roster order
    std::vector<std::size_t> Rows;     // in line order
  };
  std::map<std::string, TSide> bySurname;
  for (std::size_t i = 0; i < count; ++i) bySurname[roster.Entries[i].SurnameUtf8].Entries.push_back(i);
  for (const std::size_t r : order) bySurname[previous.Rows[r].SurnameUtf8].Rows.push_back(r);
  TSurnameMatch match;
  match.Rows.assign(count, nullptr);
  const auto pair = [&](std::size_t entry, std::size_t row) {
    match.Rows[entry] = &previous.Rows[row];
    used[row] = true;
  };
  std::vector<TSide> unsure;
  for (const auto& [surname, side] : bySurname) {
    if (side.Entries.empty() || side.Rows.empty()) continue;
    // Only a column every one of them has filled in tells them apart.
    std::vector<const TNamesakeColumn*> telling;
    for (const TNamesakeColumn& column : columns) {
      const bool filled =
          std::all_of(side.Entries.begin(), side.Entries.end(),
                      [&](std::size_t i) { return !ValueAt(roster.Entries[i].ExtrasUtf8, column.InRoster).empty(); }) &&
          std::all_of(side.Rows.begin(), side.Rows.end(), [&](std::size_t r) {
            return !ValueAt(previous.Rows[r].ExtrasUtf8, column.InRegister).empty();
          });
      if (filled) telling.push_back(&column);
    }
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
    for (auto& [key, same] : byValues) {
      if (same.Entries.empty() || same.Rows.empty()) continue;
      if (same.Entries.size() == 1 && same.Rows.size() == 1) {
        pair(same.Entries.front(), same.Rows.front());
      } else {
        unsure.push_back(std::move(same));
      }
    }
  }
  if (unsure.empty()) return match;
  // Where each namesake stands: after which student paired for sure (the
  // roster entry's number), or before them all.
  constexpr std::size_t kFirst = SIZE_MAX;
  std::vector<std::size_t> entryAfter(count), rowAfter(previous.Rows.size());
  {
    std::vector<std::size_t> holder(previous.Rows.size(), kFirst);
    std::size_t last = kFirst;
    for (std::size_t i = 0; i < count; ++i) {
      entryAfter[i] = last;
      if (match.Rows[i] != nullptr) {
        last = i;
        holder[static_cast<std::size_t>(match.Rows[i] - previous.Rows.data())] = i;
      }
    }
    last = kFirst;
    for (const std::size_t r : order) {
      rowAfter[r] = last;
      if (holder[r] != kFirst) last = holder[r];
    }
  }
  for (const TSide& same : unsure) {
    std::map<std::size_t, TSide> byPlace;
    for (const std::size_t i : same.Entries) byPlace[entryAfter[i]].Entries.push_back(i);
    for (const std::size_t r : same.Rows) byPlace[rowAfter[r]].Rows.push_back(r);
    bool guess = false, added = false, gone = false;
    for (const auto& [after, at] : byPlace) {
      if (at.Entries.size() == at.Rows.size()) continue;
      if (!at.Entries.empty() && !at.Rows.empty()) guess = true;
      (at.Entries.size() > at.Rows.size() ? added : gone) = true;
    }
    if (!guess && !(added && gone)) {
      for (const auto& [after, at] : byPlace) {
        if (at.Entries.size() != at.Rows.size()) continue;
        for (std::size_t k = 0; k < at.Entries.size(); ++k) pair(at.Entries[k], at.Rows[k]);
      }
      continue;
    }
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
    match.Guesses.push_back(Format(WordingPlural("namesakes %s on line %s of the roster, in the register on %s",
                                                 "namesakes %s on lines %s of the roster, in the register on %s",
                                                 lines.size()),
                                   Described(first.SurnameUtf8, first.ExtrasUtf8, columns, true).c_str(),
                                   ShortList(lines).c_str(), ShortList(rows).c_str()));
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
      lines.push_back(Format(_("%s, line %zu: a new student, a new code"), ShownName(entry.SurnameUtf8).c_str(),
                             entry.LineNumber));
      continue;
    }
    // Renumbering numbers by place, also a folder numbered by line before.
    const std::string name = NumberedSheetName(TSheetNumbering::ByPlace, roster, entry);
    if (row->Place == entry.Place || name == row->FileName) continue;
    lines.push_back(Format(_("%s, code %s: %s becomes %s"), ShownName(entry.SurnameUtf8).c_str(),
                           row->TaskCode.c_str(), ShownName(row->FileName).c_str(), ShownName(name).c_str()));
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
    lines.push_back(_("every student keeps the code and the sheet's file; only the register's roster lines "
                      "follow the roster"));
  }
  return lines;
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
  TReporter& reporter = run.Reporter;
  TFileSystem& files = run.Files;
  TBatchResult& result = run.Result;
  const TRoster& roster = run.Roster;
  const TRegister& previous = run.Previous;
  std::vector<TPlannedSheet>& plan = run.Plan;
  std::vector<const TRegisterRow*>& left = run.Left;
  const std::string& listing = run.Listing;
  const std::size_t count = run.Roster.Entries.size();
  plan.resize(count);
  for (std::size_t i = 0; i < count; ++i) plan[i].Entry = &roster.Entries[i];
  if (!result.Reissued) return;
  if (Exists(result.ListingPath, files)) {
    const std::string before = ReadBytes(result.ListingPath, files);
    if (before != listing && !request.Force) {
      throw GroupError(Format(_("%s: the reference files in %s are not the ones the register's sheets were drawn "
                              "from (%s changed), so the sheets handed out would change; nothing written "
                              "(--force reissues them from these files with the same codes)"),
                            result.RegisterPath.c_str(), request.DataFolder.c_str(),
                            ChangedReferenceFiles(before, listing).c_str()));
    }
  } else {
    reporter.Warning(Format(_("%s is missing: the reference files cannot be compared with the register's; "
                              "the sheets are compared instead"),
                            result.ListingPath.c_str()));
  }
  std::vector<bool> used(previous.Rows.size(), false);
  const std::vector<TNamesakeColumn> columns = NamesakeColumns(roster, previous);
  if (request.Renumber) {
    const TSurnameMatch match = MatchBySurname(roster, previous, used);
    if (!match.Guesses.empty()) throw GroupError(NamesakeGuessRefusal(request.Roster, match.Guesses));
    for (std::size_t i = 0; i < count; ++i) plan[i].Row = match.Rows[i];
  } else {
    std::multimap<std::size_t, std::size_t> byLine;
    for (std::size_t r = 0; r < previous.Rows.size(); ++r) byLine.emplace(previous.Rows[r].LineNumber, r);
    for (TPlannedSheet& sheet : plan) {
      const auto [first, last] = byLine.equal_range(sheet.Entry->LineNumber);
      for (auto at = first; at != last; ++at) {
        if (!SameStudent(*sheet.Entry, previous.Rows[at->second], columns)) continue;
        sheet.Row = &previous.Rows[at->second];
        used[at->second] = true;
        break;
      }
    }
  }
  std::set<std::string> rosterSurnames, registerSurnames;
  for (const TRosterEntry& entry : roster.Entries) rosterSurnames.insert(entry.SurnameUtf8);
  for (const TRegisterRow& row : previous.Rows) registerSurnames.insert(row.SurnameUtf8);
  if (request.Respell) {
    for (TPlannedSheet& sheet : plan) {
      if (sheet.Row != nullptr) continue;
      const TRegisterRow* row = RespelledRow(*sheet.Entry, previous, used, rosterSurnames, registerSurnames);
      if (row == nullptr) continue;
      sheet.Row = row;
      sheet.Action = TSheetAction::Respell;
      used[static_cast<std::size_t>(row - previous.Rows.data())] = true;
    }
  }
  if (!request.Renumber) {
    // Every line that holds another student than the register gives it.
    std::vector<std::string> conflicts;
    bool respellings = false;
    for (const TPlannedSheet& sheet : plan) {
      if (sheet.Row != nullptr) continue;
      const TRegisterRow* other = nullptr;
      for (const TRegisterRow& row : previous.Rows) {
        if (row.LineNumber == sheet.Entry->LineNumber) other = &row;
      }
      if (other == nullptr) continue;
      // Namesakes are told by what tells them apart; other students by surname.
      const std::vector<TNamesakeColumn> none;
      const std::vector<TNamesakeColumn>& namesakes = other->SurnameUtf8 == sheet.Entry->SurnameUtf8 ? columns : none;
      conflicts.push_back(Format(_("line %zu of the roster holds %s, but the register gave that line to %s "
                                   "(code %s)"),
                                 sheet.Entry->LineNumber,
                                 Described(sheet.Entry->SurnameUtf8, sheet.Entry->ExtrasUtf8, namesakes, true).c_str(),
                                 Described(other->SurnameUtf8, other->ExtrasUtf8, namesakes, false).c_str(),
                                 other->TaskCode.c_str()));
      if (RespelledRow(*sheet.Entry, previous, used, rosterSurnames, registerSurnames) != nullptr) respellings = true;
    }
    if (!conflicts.empty()) {
      std::string text = Format(WordingPlural("%s: %zu line of the roster holds another student than the register "
                                              "gives it; nothing written, since a code handed out never passes to "
                                              "another student:",
                                              "%s: %zu lines of the roster hold other students than the register "
                                              "gives them; nothing written, since a code handed out never passes "
                                              "to another student:",
                                              conflicts.size()),
                                request.Roster.c_str(), conflicts.size());
      for (const std::string& conflict : conflicts) text += "\n  " + conflict;
      if (respellings) {
        text += "\n";
        text += _("Where only the spelling of a surname was corrected, --respell keeps the student's code, writes "
                  "the sheet again with the new spelling under its new name, removes the old file and corrects "
                  "the register's row.");
      }
      text += "\n";
      text += _("If lines were added, removed or moved, --renumber matches the students by surname; here it "
                "would do this:");
      for (const std::string& line : RenumberPreview(roster, previous)) text += "\n  " + line;
      throw GroupError(text);
    }
  }
  for (std::size_t r = 0; r < previous.Rows.size(); ++r) {
    if (!used[r]) left.push_back(&previous.Rows[r]);
  }
}

// Codes and roundings: the register's stay, a lost register's are read back
// from the sheets, new students get the next codes free. Warns of students
// who would get the same variant.
void GiveCodes(TBatchRun& run) {
  const TBatchRequest& request = run.Request;
  TClock& clock = run.Clock;
  TReporter& reporter = run.Reporter;
  TBatchResult& result = run.Result;
  const TRoster& roster = run.Roster;
  const TRegister& previous = run.Previous;
  std::vector<TPlannedSheet>& plan = run.Plan;
  const std::filesystem::path& out = run.Request.OutFolder;
  const std::size_t count = run.Roster.Entries.size();
  TRounding newRounding = kDefaultRounding;
  if (request.Rounding) {
    newRounding = *request.Rounding;
  } else if (!previous.Rows.empty() &&
             std::all_of(previous.Rows.begin(), previous.Rows.end(),
                         [&](const TRegisterRow& row) { return row.Rounding == previous.Rows.front().Rounding; })) {
    newRounding = previous.Rows.front().Rounding;
  }

  // Without a register, a sheet already at a student's place keeps the code
  // it prints: a lost register must never hand a student a second code.
  if (!result.Reissued) {
    result.Recovered =
        RecoverCodes(plan, roster, run.Numbering, request.DataFolder, newRounding, out, clock, DrawingFiles(run));
    std::vector<std::string> adopted;
    for (const TPlannedSheet& sheet : plan) {
      if (!sheet.Recovered) continue;
      const std::string name = NumberedSheetName(run.Numbering, roster, *sheet.Entry);
      result.RecoveredSheets.emplace_back(name, sheet.Code);
      adopted.push_back(Format(_("%s (code %s)"), ShownName(name).c_str(), sheet.Code.c_str()));
    }
    // A sheet a student put there keeps the code it prints, whoever chose
    // it: the teacher sees which, and checks them.
    if (result.Recovered > 0) {
      reporter.Warning(Format(WordingPlural("%s is missing: the code of %zu sheet already in the folder is read back "
                                            "from it: %s",
                                            "%s is missing: the codes of %zu sheets already in the folder are read "
                                            "back from them: %s",
                                            result.Recovered),
                              result.RegisterPath.c_str(), result.Recovered, ShortList(adopted).c_str()));
    }
  }

  // Codes: the register's and the sheets' stay; new students get the next ones free.
  std::set<std::int32_t> taken;
  const auto codeValue = [](const std::string& code) {
    std::int32_t value = 0;  // 1 to 7 digits, as ParseRegister and RecoverCodes let through
    std::from_chars(code.data(), code.data() + code.size(), value);
    return value;
  };
  for (const TRegisterRow& row : previous.Rows) taken.insert(codeValue(row.TaskCode));
  for (const TPlannedSheet& sheet : plan) {
    if (sheet.Recovered) taken.insert(codeValue(sheet.Code));
  }
  std::int32_t next = -1;
  std::size_t keepOwnRounding = 0;
  for (TPlannedSheet& sheet : plan) {
    if (sheet.Row != nullptr) {
      sheet.Code = sheet.Row->TaskCode;
      sheet.Rounding = sheet.Row->Rounding;
      if (request.Rounding && sheet.Rounding != *request.Rounding) ++keepOwnRounding;
      continue;
    }
    if (sheet.Recovered) continue;
    sheet.Rounding = newRounding;
    if (next < 0) next = request.FirstCode ? *request.FirstCode : FirstCodeFromClock(clock);
    if (taken.size() >= static_cast<std::size_t>(kCodeLimit)) {
      throw GroupError(Format(_("%s: more students than there are codes"), ShownPath(request.Roster).c_str()));
    }
    while (taken.count(next) != 0) next = (next + 1) % kCodeLimit;
    sheet.Code = std::to_string(next);
    taken.insert(next);
    if (result.FirstCode.empty()) result.FirstCode = sheet.Code;
    result.LastCode = sheet.Code;
    ++result.New;
  }

  if (keepOwnRounding > 0) {
    reporter.Warning(Format(WordingPlural("%zu registered student keeps the rounding the register gives, not %s: a "
                                     "code's sheet never changes",
                                     "%zu registered students keep the rounding the register gives, not %s: a "
                                     "code's sheet never changes",
                                     keepOwnRounding),
                            keepOwnRounding, std::string(RoundingName(*request.Rounding)).c_str()));
  }

  // The survey finds a variant of its own for every code of the code space,
  // so this stays silent while the generator is the one it surveyed; should
  // two codes of one roster ever share a variant, the teacher hears of it.
  {
    std::vector<std::string> codes;
    std::vector<TDrawnVariant> variants;
    codes.reserve(count);
    variants.reserve(count);
    for (const TPlannedSheet& sheet : plan) {
      codes.push_back(sheet.Code);
      variants.push_back(DrawnVariantOf(TextToInteger(sheet.Code).Value, sheet.Rounding));
    }
    for (const std::string& warning : SameVariantWarnings(roster.Entries, codes, variants)) reporter.Warning(warning);
  }
}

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
  // Files: what is there, what each sheet needs, and nothing lost.
  for (TPlannedSheet& sheet : plan) {
    const TRosterEntry& entry = *sheet.Entry;
    sheet.Number = SheetNumber(run.Numbering, entry);
    // Matched by line, a registered sheet keeps its number even where a
    // student before it left: only renumbering moves sheets.
    if (sheet.Row != nullptr && !request.Renumber) sheet.Number = sheet.Row->Place;
    sheet.FileName = SheetFileName(sheet.Number, last, entry.SurnameUtf8);
    if (sheet.Row == nullptr) continue;
    if (sheet.Action == TSheetAction::Respell) {
      // The file name carries the surname: the corrected one gets its own.
      if (sheet.FileName != sheet.Row->FileName) sheet.RespelledFrom = sheet.Row->FileName;
    } else if (sheet.Row->Place == sheet.Number) {
      sheet.FileName = sheet.Row->FileName;
    } else if (sheet.FileName != sheet.Row->FileName && Exists(out / sheet.Row->FileName, files)) {
      sheet.RenamedFrom = sheet.Row->FileName;
      renamedAway.insert(sheet.RenamedFrom);
    }
  }
  std::map<std::string, std::string> owners;  // file name -> whose
  for (const TPlannedSheet& sheet : plan) {
    const auto [at, fresh] = owners.emplace(sheet.FileName, sheet.Entry->SurnameUtf8);
    if (!fresh) {
      throw GroupError(Format(_("%s: %s and %s would both be written to %s; nothing written"), ShownPath(request.Roster).c_str(),
                            ShownName(at->second).c_str(), ShownName(sheet.Entry->SurnameUtf8).c_str(), ShownName(sheet.FileName).c_str()));
    }
  }
  for (const TRegisterRow* row : left) {
    if (owners.count(row->FileName) != 0) {
      throw GroupError(Format(_("%s: %s would be written over the sheet of %s, who is no longer in the roster; "
                              "nothing written"),
                            ShownPath(request.Roster).c_str(), ShownPath(out / row->FileName).c_str(),
                            ShownName(row->SurnameUtf8).c_str()));
    }
  }  WarnOfNamesakes(run.Roster, plan, run.Reporter);
}

// What becomes of each file (kept, written, rewritten), with everything that
// can refuse checked before anything is written: sheets that differ from
// their codes' (unless forced), files in the way, the register's own files.
void CheckBeforeWriting(TBatchRun& run) {
  const TBatchRequest& request = run.Request;
  TClock& clock = run.Clock;
  TFileSystem& files = run.Files;
  TBatchResult& result = run.Result;
  std::vector<TPlannedSheet>& plan = run.Plan;
  const std::filesystem::path& out = run.Request.OutFolder;
  std::set<std::string>& renamedAway = run.RenamedAway;
  std::vector<std::string> differing;
  std::vector<std::string> otherRounding;  // sheets another rounding gives: refused, forced or not
  std::vector<std::string> others;  // names written over, for CheckTargets
  const auto there = [&](const std::string& name) {
    return Exists(out / name, files) && renamedAway.count(name) == 0;
  };
  // A sheet that differs from what the register's rounding gives may be the
  // student's own sheet of the other rounding, the register having lost its
  // column FSIN/FCOS: read back as verify reads it, it is never replaced.
  const auto drawnOtherwise = [&](const std::string& name, const TPlannedSheet& sheet, const std::string& surnameUtf8) {
    const TSheetCheck check = CheckSheet(out / name, request.DataFolder, clock, kRoundingFamilies, DrawingFiles(run));
    if (check.Status != TCheckStatus::Matches || check.Rounding == sheet.Rounding ||
        check.SurnameUtf8 != surnameUtf8 || check.TaskCodeUtf8 != sheet.Code) {
      return false;
    }
    otherRounding.push_back(Format(_("%s is the %s sheet of its code %s, but the register gives the student the %s "
                                     "rounding"),
                                   ShownName((out / name).string()).c_str(),
                                   std::string(RoundingName(check.Rounding)).c_str(),
                                   sheet.Code.c_str(), std::string(RoundingName(sheet.Rounding)).c_str()));
    return true;
  };
  for (TPlannedSheet& sheet : plan) {
    const std::filesystem::path target = out / sheet.FileName;
    if (sheet.Action == TSheetAction::Respell) {
      // The old spelling's sheet is removed: only as its code gave it,
      // unless forced, so that nothing edited by hand is lost unasked.
      const std::string old = sheet.Row->FileName;
      const TTargetKind kind = TargetKind(out / old, files);
      if (kind == TTargetKind::Other) {
        others.push_back(old);
      } else if (kind == TTargetKind::RegularFile) {
        TQuietReporter quiet;
        const std::string expected = RedrawSheet(Utf8ToWindows1251(sheet.Row->SurnameUtf8), sheet.Code,
                                                 request.DataFolder, clock, quiet, sheet.Rounding, DrawingFiles(run));
        if (ReadBytes(out / old, files) != expected && !drawnOtherwise(old, sheet, sheet.Row->SurnameUtf8) &&
            !request.Force) {
          differing.push_back(Format(_("%s differs from the sheet its code %s gives now"), ShownPath(out / old).c_str(),
                                     sheet.Code.c_str()));
        }
      }
      // A sheet of the new spelling already there is one a batch cut short
      // wrote; anything else there is another file in the way.
      if (!sheet.RespelledFrom.empty() && there(sheet.FileName)) {
        TQuietReporter quiet;
        const std::string expected =
            RedrawSheet(sheet.Entry->Surname, sheet.Code, request.DataFolder, clock, quiet, sheet.Rounding,
                        DrawingFiles(run));
        if (TargetKind(target, files) != TTargetKind::RegularFile || ReadBytes(target, files) != expected) {
          others.push_back(sheet.FileName);
        }
      }
      continue;
    }
    if (sheet.Row == nullptr && !sheet.Recovered) {
      if (there(sheet.FileName)) {
        others.push_back(sheet.FileName);
        sheet.Action = TSheetAction::Rewrite;
      }
      continue;
    }
    const std::string current = sheet.RenamedFrom.empty() ? sheet.FileName : sheet.RenamedFrom;
    if (!sheet.RenamedFrom.empty() && there(sheet.FileName)) {
      throw GroupError(Format(_("%s: %s would be renamed to %s, which is already there; nothing written"),
                            ShownPath(request.Roster).c_str(), ShownPath(out / sheet.RenamedFrom).c_str(),
                            ShownPath(target).c_str()));
    }
    if (!Exists(out / current, files)) {
      sheet.Action = TSheetAction::Write;
      continue;
    }
    if (TargetKind(out / current, files) != TTargetKind::RegularFile) {
      others.push_back(current);
      sheet.Action = TSheetAction::Rewrite;
      continue;
    }
    TQuietReporter quiet;
    const std::string expected = RedrawSheet(sheet.Entry->Surname, sheet.Code, request.DataFolder, clock, quiet, sheet.Rounding,
                        DrawingFiles(run));
    if (ReadBytes(out / current, files) == expected) {
      sheet.Action = TSheetAction::Keep;
    } else {
      sheet.Action = TSheetAction::Rewrite;
      if (drawnOtherwise(current, sheet, sheet.Entry->SurnameUtf8)) continue;
      if (!request.Force) {
        differing.push_back(Format(_("%s differs from the sheet its code %s gives now"), ShownPath(out / current).c_str(),
                                   sheet.Code.c_str()));
      }
    }
  }
  if (!otherRounding.empty()) {
    throw GroupError(ProblemList(
        otherRounding, Format(_("nothing written, forced or not, since a sheet handed out never changes its "
                                "variant: was the register's column %s deleted? Put it back after the column of the "
                                "file, each row with the rounding its sheet was drawn with (amd or intel)"),
                              kRoundingColumnName)));
  }
  if (!differing.empty()) {
    throw GroupError(ProblemList(differing, _("nothing written (--force writes them again with the same codes)")));
  }
  // Files the register does not know that would be written over: only with
  // Force, and only regular files; then the checksums and the PDF, which a
  // register's batch replaces.
  if (!result.Reissued) {
    others.push_back(kRegisterFileName);
    others.push_back(kReferenceListingFileName);
  } else {
    // A reissue replaces both; each must be a file it may replace, known
    // before any sheet is written.
    std::vector<std::string> own;
    for (const char* name : {kReferenceListingFileName, kRegisterFileName}) {
      if (Exists(out / name, files)) own.push_back(name);
    }
    CheckTargets(out, own, true, files);
  }
  if (request.Pdf) others.push_back(kBatchPdfName);
  std::vector<std::string> present;
  for (const std::string& name : others) {
    if (Exists(out / name, files)) present.push_back(name);
  }
  CheckTargets(out, present, request.Force, files);
}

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
  std::vector<std::string> extras = roster.Extras;
  for (const std::string& name : previous.Extras) {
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
    if (sheet.Row != nullptr) valuesFor(previous.Extras, sheet.Row->ExtrasUtf8, row.ExtrasUtf8);
    valuesFor(roster.Extras, sheet.Entry->ExtrasUtf8, row.ExtrasUtf8);
    rows.push_back(std::move(row));
  }
  for (const TRegisterRow* kept : left) {
    TRegisterRow row = *kept;
    row.ExtrasUtf8.assign(extras.size(), std::string());
    valuesFor(previous.Extras, kept->ExtrasUtf8, row.ExtrasUtf8);
    rows.push_back(std::move(row));
    ++result.Left;
  }
  std::stable_sort(rows.begin(), rows.end(),
                   [](const TRegisterRow& a, const TRegisterRow& b) { return a.LineNumber < b.LineNumber; });
  if (result.Left > 0) {
    std::string names;
    for (const TRegisterRow* row : left) {
      names += (names.empty() ? "" : ", ") + Format(_("%s, line %zu"), ShownName(row->SurnameUtf8).c_str(), row->LineNumber);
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

void PlanBatch(TBatchRun& run) {
  MatchRegisteredStudents(run);
  GiveCodes(run);
  NameSheetFiles(run);
  CheckBeforeWriting(run);
  DraftRegister(run);
}

TBatchResult IssueBatch(const TBatchRequest& request, TClock& clock, TReporter& reporter,
                        const std::function<void(std::size_t, std::size_t)>& progress,
                        TFileSystem& files) {
  TBatchRun run{request, clock, reporter, files};
  ReadBatchInputs(run);
  MakeFolders(request.OutFolder, files);
  const TFolderLock folder(request.OutFolder, files);
  ReadPreviousRegister(run);
  PlanBatch(run);
  // Writing: renames first, then the corrected surnames' sheets, then the
  // others, then the checksums and the register.
  MoveRenumberedSheets(run, folder);
  RespellSheets(run, folder);
  WriteSheets(run, folder, progress);
  RecordBatch(run, folder);
  return std::move(run.Result);
}
