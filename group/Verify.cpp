/*
 * Checks a batch of sheets in steps that share one TVerifyRun. BeginVerify must come first, since
 * the later steps read through the in-memory files it puts in the run. ChooseRegister comes next:
 * sheets checked before it are held to no register. VerifyNext then takes the sheets one by one,
 * adding to the counts and to the seen codes, from which AbsentStudents draws its answer at the
 * end.
 */
#include "group/Verify.h"

#include <iterator>
#include <system_error>

#include "generator/Clock.h"
#include "group/Fingerprint.h"
#include "group/ReferenceCheck.h"
#include "group/Placement.h"

TVerdict VerdictOf(const TSheetCheck& check) {
  switch (check.Status) {
    case TCheckStatus::Matches: return TVerdict::Matches;
    case TCheckStatus::Differs: return TVerdict::Differs;
    case TCheckStatus::Unreadable: break;
  }
  return check.NotASheet ? TVerdict::NotASheet : TVerdict::Unreadable;
}

TSheetsNamed SheetsNamed(const std::vector<std::filesystem::path>& arguments) {
  TSheetsNamed named;
  for (const std::filesystem::path& argument : arguments) {
    std::error_code error;
    // With the error_code overload a path that is missing or cannot be examined does not throw
    // here; it counts as no folder and is passed on as a sheet.
    if (!std::filesystem::is_directory(argument, error)) {
      named.Sheets.push_back(argument);
      continue;
    }
    std::vector<std::filesystem::path> inFolder = SheetsInFolder(argument);
    named.Folders.push_back({argument, inFolder.size()});
    if (inFolder.empty()) named.Sheets.push_back(argument);
    named.Sheets.insert(named.Sheets.end(), std::make_move_iterator(inFolder.begin()),
                        std::make_move_iterator(inFolder.end()));
  }
  return named;
}

TVerifyRun BeginVerify(const TVerifyRequest& request, TFileSystem& files) {
  RequireUsableReferenceFiles(request.DataFolder, true, files);
  TVerifyRun run;
  run.Request = request;
  run.References = std::make_unique<TReferenceFilesInMemory>(request.DataFolder, files);
  run.Fingerprint = TextSha256(run.References->Listing());
  return run;
}

void ChooseRegister(TVerifyRun& run) {
  TFileSystem& files = *run.References;
  run.RegisterPath = run.Request.RegisterFile;
  run.RegisterFromCurrentFolder = run.RegisterPath.empty();
  if (run.RegisterFromCurrentFolder) {
    // Only Missing means no register; any other kind goes on to ReadRegister, so that its failure
    // is reported.
    if (!run.Request.RegisterFromCurrentFolder || TargetKind(kRegisterFileName, files) == TTargetKind::Missing) {
      run.RegisterPath.clear();
      run.RegisterFromCurrentFolder = false;
      return;
    }
    run.RegisterPath = kRegisterFileName;
  }
  try {
    run.Register = ReadRegister(run.RegisterPath, files);
  } catch (const GroupError& failure) {
    // A bare throw keeps the exception's own type for a register that was named.
    if (!run.RegisterFromCurrentFolder) throw;
    throw CurrentFolderRegisterError(failure.what());
  }
  run.Changed = ChangedSinceRegister(run.RegisterPath, run.References->Listing(), files);
}

namespace {

void Count(TVerifyCounts& counts, TVerdict verdict) {
  switch (verdict) {
    case TVerdict::Matches: ++counts.Matches; break;
    case TVerdict::Differs: ++counts.Differs; break;
    case TVerdict::NotASheet: ++counts.NotSheets; break;
    case TVerdict::Unreadable: ++counts.Unreadable; break;
  }
}

}  // namespace

void CountRefused(TVerifyRun& run, TVerdict verdict) { Count(run.Counts, verdict); }

TSheetVerdict VerifyNext(TVerifyRun& run, const std::filesystem::path& sheet) {
  TSheetVerdict verdict;
  TFileSystem& files = *run.References;
  // What lies among the handed-in sheets came from the students: a register
  // there is told of once a folder, never used.
  if (!run.Register && run.FoldersLookedAt.insert(sheet.parent_path()).second) {
    // Reached once per parent path, as insert yields true only for a new one: ten sheets in "a"
    // cause one look. Paths compare as written, so "a" and "./a" are two folders.
    verdict.RegisterBeside = RegisterBeside(sheet, files);
  }
  const TRegister* reg = run.Register ? &*run.Register : nullptr;
  verdict.Check = VerifySheet(sheet, run.Request.DataFolder, SystemClock(), reg, run.Request.Rounding, run.Seen, files);
  // Counted only once VerifySheet has returned, so a check that throws leaves the counts as they
  // were.
  Count(run.Counts, VerdictOf(verdict.Check));
  return verdict;
}

std::vector<const TRegisterRow*> AbsentStudents(const TVerifyRun& run) {
  if (!run.Register) return {};
  return AbsentStudents(*run.Register, run.Seen);
}
