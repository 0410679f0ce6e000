#include "group/BatchSteps.h"

#include <algorithm>
#include <cerrno>

#include "common/GroupError.h"
#include "common/ShownText.h"
#include "group/Interruption.h"
#include "group/Placement.h"
#include "group/SheetIssuer.h"
#include "common/Wording.h"

namespace {

// Sheets drafted before one sync makes them all durable: one sync of the
// file system costs about as much as one file's, and each sheet's own would
// make a batch a hundred times slower.
constexpr std::size_t kSheetsPerSync = 1000;

// The output folder, open and locked for the whole batch, so that a second
// batch into it cannot mix its sheets and register with this one's.
class TFolderLock {
 public:
  TFolderLock(const std::filesystem::path& folder, TFileSystem& files)
      : Folder(folder), Files(files), Fd(files.OpenFolder(folder)) {
    if (Fd < 0) throw GroupError(DescribeErrno(PathText(folder), _("cannot open the folder"), errno));
    if (Files.Lock(Fd, true) != 0) {
      const int error = errno;
      Files.Close(Fd);
      if (error == EAGAIN) {
        throw GroupError(
            Format(_("%s: another batch is writing into this folder; run this one when it has ended"), folder.c_str()));
      }
      throw GroupError(DescribeErrno(PathText(folder), _("cannot lock the folder"), error));
    }
  }
  ~TFolderLock() { Files.Close(Fd); }
  TFolderLock(const TFolderLock&) = delete;
  TFolderLock& operator=(const TFolderLock&) = delete;

  // Every file written so far, to the disk.
  void SyncAll() const {
    if (Files.SyncAll(Fd) != 0) throw GroupError(DescribeErrno(PathText(Folder), _("cannot write to the disk"), errno));
  }
  // The names renamed into the folder, to the disk.
  void Sync() const {
    if (Files.Sync(Fd) != 0) throw GroupError(DescribeErrno(PathText(Folder), _("cannot write to the disk"), errno));
  }

 private:
  std::filesystem::path Folder;
  TFileSystem& Files;
  int Fd;
};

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
  if (files.MakeFolder(folder) != 0 && errno != EEXIST) {
    throw GroupError(DescribeErrno(PathText(folder), _("cannot create the folder"), errno));
  }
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
      files.Rename(out / TextPath(sheets[k]->FileName), out / TextPath(sheets[k]->RenamedFrom), false);
    }
    for (std::size_t k = placed; k < hidden.size(); ++k) {
      files.Rename(hidden[k], out / TextPath(sheets[k]->RenamedFrom), false);
    }
  };
  for (const TPlannedSheet* sheet : sheets) {
    std::filesystem::path aside;
    const int fd = CreateTemporaryBeside(out / TextPath(sheet->FileName), aside, files);
    files.Close(fd);
    if (files.Rename(out / TextPath(sheet->RenamedFrom), aside, true) != 0) {
      const int failure = errno;
      Discard(aside, files);
      rollBack();
      throw GroupError(DescribeErrno(PathText(out / TextPath(sheet->RenamedFrom)), _("cannot rename"), failure) + "; " +
                       _("nothing written"));
    }
    hidden.push_back(aside);
  }
  for (; placed < sheets.size(); ++placed) {
    if (files.Rename(hidden[placed], out / TextPath(sheets[placed]->FileName), false) != 0) {
      const int failure = errno;
      rollBack();
      throw GroupError(
          DescribeErrno(PathText(out / TextPath(sheets[placed]->FileName)), _("cannot rename into"), failure) + "; " +
          _("nothing written"));
    }
  }
}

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
      if (!existed[k] && !respelled[k]->RespelledFrom.empty()) files.Remove(drafts[k].Target);
    }
  };
  try {
    for (const TPlannedSheet* planned : respelled) {
      ThrowIfInterrupted(_("interrupted"));
      TSheetRequest sheet;
      sheet.Surname = planned->Entry->Surname;
      sheet.TaskCode = planned->Code;
      sheet.DataFolder = request.DataFolder;
      sheet.Target = out / TextPath(planned->FileName);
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
      throw GroupError(
          Format(_("%s; the sheets of the corrected surnames and the register are as they were"), failure.what()));
    }
    for (std::size_t k = 0; k < respelled.size(); ++k) {
      const TPlannedSheet* sheet = respelled[k];
      // Under the same name, the old sheet was replaced, if it was there.
      if (sheet->RespelledFrom.empty()) {
        if (!existed[k]) ++result.RespelledWithoutOld;
        continue;
      }
      if (!Exists(out / TextPath(sheet->RespelledFrom), files)) {
        ++result.RespelledWithoutOld;
        continue;
      }
      if (files.Remove(out / TextPath(sheet->RespelledFrom)) != 0) {
        ++result.RespelledOldLeft;
        run.Reporter.Warning(DescribeErrno(PathText(out / TextPath(sheet->RespelledFrom)),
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
void WriteSheets(TBatchRun& run, const TFolderLock& folder,
                 const std::function<void(std::size_t, std::size_t)>& progress) {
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
    Rethrow(failure,
            std::string(failure.what()) + "; " +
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
        sheet.Target = out / TextPath(planned.FileName);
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
    throw GroupError(
        Format(_("%s; the sheets and the register are in place, but a power cut may undo that"), failure.what()));
  }
  for (const TPlannedSheet& sheet : plan) result.SheetFiles.push_back(sheet.FileName);
  if (request.Pdf) {
    std::vector<std::filesystem::path> sheets;
    for (const std::string& sheet : result.SheetFiles) sheets.push_back(out / TextPath(sheet));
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

// A PDF of the group left from an earlier batch no longer shows the sheets
// once one of them is new, written again or renamed; without --pdf it stays,
// and the teacher hears so.
void WarnOfStalePdf(TBatchRun& run) {
  const TBatchResult& result = run.Result;
  if (run.Request.Pdf) return;
  const std::filesystem::path pdf = run.Request.OutFolder / kBatchPdfName;
  if (!Exists(pdf, run.Files)) return;
  if (result.New + result.Written + result.Rewritten + result.Renamed + result.Respelled == 0) return;
  run.Reporter.Warning(Format(_("%s no longer shows the sheets as they are now (made before they changed); --pdf "
                                "writes it again"),
                              ShownPath(pdf).c_str()));
}

}  // namespace

TBatchResult IssueBatch(const TBatchRequest& request, TClock& clock, TReporter& reporter,
                        const std::function<void(std::size_t, std::size_t)>& progress, TFileSystem& files) {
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
  WarnOfStalePdf(run);
  return std::move(run.Result);
}
