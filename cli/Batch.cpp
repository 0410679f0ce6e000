/*
 * Issues one sheet per roster entry into a single output folder, giving the students consecutive
 * task codes, then adds a listing of the reference files, a register and, on request, one PDF of
 * the sheets. IssueBatch drives the work: roster and reference files are checked before the folder
 * is created, and the folder is locked before its contents are looked at. Entries, codes, file
 * names and variants are vectors sharing one index, which ties a student to a sheet and a register
 * row. Sheets go through in chunks: drafted as temporaries, synced together, then renamed into
 * place. Failures travel as CliError, and its subtype Interruption has to survive any rewording.
 */
#include "cli/Batch.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <optional>

#include "cli/CliError.h"
#include "cli/Fingerprint.h"
#include "cli/Interruption.h"
#include "cli/Placement.h"
#include "cli/Print.h"
#include "cli/ReferenceCheck.h"
#include "cli/Register.h"
#include "cli/Roster.h"
#include "cli/SheetIssuer.h"
#include "cli/Survey.h"
#include "shell/state/ProgramState.h"
#include "cli/Translation.h"

namespace {

// A reporter for the clock derivation, which never warns.
class TSilentReporter : public TReporter {
 public:
  void Warning(const std::string&) override {}
  void ErrorBox(const IoError&) override {}
  void FatalReport(const IoError&) override {}
};

// Counted in bytes, not characters: 40 Cyrillic letters in UTF-8 already fill it.
constexpr std::size_t kMaxSurnameBytes = 80;

// Decimal digits of value, at least one: 0 gives 1, and 120 goes 120, 12, 1 and gives 3.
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
    // A constructor that throws gets no destructor call, so each failure path here cleans up by
    // itself: nothing to close when the open failed, an explicit Close when the lock did.
    if (Fd < 0) throw CliError(DescribeErrno(folder.string(), _("cannot open the folder"), errno));
    if (Files.Lock(Fd, true) != 0) {
      // Saved before Close, which may overwrite errno.
      const int error = errno;
      Files.Close(Fd);
      if (error == EAGAIN) {
        throw CliError(Format(_("%s: another batch is writing into this folder; run this one when it has ended"),
                              folder.c_str()));
      }
      throw CliError(DescribeErrno(folder.string(), _("cannot lock the folder"), error));
    }
  }
  ~TFolderLock() { Files.Close(Fd); }
  // The descriptor has one owner; a copy would close it a second time.
  TFolderLock(const TFolderLock&) = delete;
  TFolderLock& operator=(const TFolderLock&) = delete;

  // Every file written so far, to the disk.
  void SyncAll() const {
    if (Files.SyncAll(Fd) != 0) throw CliError(DescribeErrno(Folder.string(), _("cannot write to the disk"), errno));
  }
  // The names renamed into the folder, to the disk.
  void Sync() const {
    // Separate from SyncAll because a rename changes the folder, not the file: the contents are
    // synced before the renames, the new names after them.
    if (Files.Sync(Fd) != 0) throw CliError(DescribeErrno(Folder.string(), _("cannot write to the disk"), errno));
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
  // Only the first refused path is named in the message; the others are just counted, so the text
  // stays short even when a whole earlier batch is in the way.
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
    throw CliError(more == 0 ? Format(_("%s: not a regular file (--force replaces regular files only); nothing "
                                        "written"),
                                      first->c_str())
                             : Format(ngettext("%s: not a regular file, and %zu more of the batch's files (--force "
                                               "replaces regular files only); nothing written",
                                               "%s: not a regular file, and %zu more of the batch's files (--force "
                                               "replaces regular files only); nothing written",
                                               more),
                                      first->c_str(), more));
  }
  throw CliError(more == 0 ? Format(_("%s: already exists (--force replaces them); nothing written"), first->c_str())
                           : Format(ngettext("%s: already exists, and %zu more of the batch's files (--force "
                                             "replaces them); nothing written",
                                             "%s: already exists, and %zu more of the batch's files (--force "
                                             "replaces them); nothing written",
                                             more),
                                    first->c_str(), more));
}

// Throws a failure of the same kind with another message.
[[noreturn]] void Rethrow(const CliError& failure, const std::string& message) {
  // Callers catch by the base class, so the dynamic type has to be asked for; throwing a plain
  // CliError for both would make an interrupted batch look like an ordinary failure.
  if (dynamic_cast<const Interruption*>(&failure) != nullptr) throw Interruption(message);
  throw CliError(message);
}

// Creates folder and the folders above it that are missing, as mkdir -p.
void MakeFolders(const std::filesystem::path& folder, TFileSystem& files) {
  // The recursion ends at an existing folder, at the empty parent of a relative path ("a/b", "a",
  // "") or at the root, which is its own parent.
  if (folder.empty() || Exists(folder, files)) return;
  const std::filesystem::path parent = folder.parent_path();
  if (parent != folder) MakeFolders(parent, files);
  // EEXIST counts as success, since another process may create the folder between the look and the
  // call.
  if (files.MakeFolder(folder.c_str()) != 0 && errno != EEXIST) {
    throw CliError(DescribeErrno(folder.string(), _("cannot create the folder"), errno));
  }
}

}  // namespace

std::vector<std::string> BatchCodes(std::int32_t first, std::size_t count) {
  std::vector<std::string> codes;
  codes.reserve(count);
  for (std::size_t k = 0; k < count; ++k) {
    // The sum is taken in 64 bits so that it cannot overflow, then wraps: from kCodeLimit - 1,
    // three codes are kCodeLimit - 1, 0 and 1. The codes stay distinct only while count is at most
    // kCodeLimit, which IssueBatch checks first.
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
    // Where char is signed, the bytes of a Cyrillic letter are negative and would pass for control
    // characters below 0x20; as unsigned they are 0x80 or more and are kept.
    const auto byte = static_cast<unsigned char>(c);
    const bool refused = byte < 0x20 || byte == 0x7F || std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos;
    surname += refused ? '_' : c;
  }
  if (surname.size() > kMaxSurnameBytes) {
    std::size_t cut = kMaxSurnameBytes;
    // Never cut inside a UTF-8 sequence.
    while (cut > 0 && (static_cast<unsigned char>(surname[cut]) & 0xC0) == 0x80) --cut;
    // For one Latin letter followed by Cyrillic ones, byte 80 is the second half of a letter, so
    // the cut moves back to 79 and drops that letter whole.
    surname.resize(cut);
  }
  return number + surname + ".txt";
}

std::filesystem::path DefaultOutFolder(const std::filesystem::path& roster) {
  std::filesystem::path folder = roster;
  // "lists/group.csv" gives "lists/group", beside the roster.
  folder.replace_extension();
  // A roster without an extension would name its own file.
  if (folder == roster) folder += ".sheets";
  return folder;
}

std::vector<std::string> SameVariantWarnings(const std::vector<TRosterEntry>& entries,
                                             const std::vector<std::string>& codes,
                                             const std::vector<TDrawnVariant>& variants) {
  std::vector<std::string> warnings;
  // A group holds indices into variants, which serve for entries and codes too, so the three
  // vectors must be in the same order.
  for (const std::vector<std::size_t>& group : SameVariantGroups(variants)) {
    std::string lines, surnames, groupCodes;
    for (std::size_t k = 0; k < group.size(); ++k) {
      // Three lines read "4, 7 and 9", two read "4 and 7".
      const char* separator = k == 0 ? "" : k + 1 == group.size() ? " and " : ", ";
      lines += separator + std::to_string(entries[group[k]].LineNumber);
      surnames += (k == 0 ? "" : ", ") + entries[group[k]].SurnameUtf8;
      groupCodes += separator + codes[group[k]];
    }
    warnings.push_back("roster lines " + lines + " (" + surnames + ") get the same variant, codes " + groupCodes);
  }
  return warnings;
}

// A failure does not undo what is already placed: those sheets stay in the folder, and a new run
// that meets the same names there needs Force.
TBatchResult IssueBatch(const TBatchRequest& request, TClock& clock, TReporter& reporter,
                        const std::function<void(std::size_t, std::size_t)>& progress,
                        TFileSystem& files) {
  const TRoster roster = ReadRoster(request.Roster, request.RosterColumn, files);
  const std::size_t count = roster.Entries.size();
  // Beyond this the codes would wrap round and two students would share one.
  if (count > static_cast<std::size_t>(kCodeLimit)) {
    throw CliError(Format(_("%s: more students than there are codes"), request.Roster.c_str()));
  }
  RequireUsableReferenceFiles(request.DataFolder, request.AllowOddData, files);
  TBatchResult result;
  // The same text is hashed here and written to the folder later, so the fingerprint matches the
  // listing beside the sheets.
  const std::string listing = ReferenceListing(request.DataFolder, files);
  result.Fingerprint = TextSha256(listing);

  const std::filesystem::path& out = request.OutFolder;
  MakeFolders(out, files);
  // Held until the function returns, the PDF included.
  const TFolderLock folder(out, files);

  // The names of the sheets and, after them, of the register and the PDF.
  std::vector<std::string> names;
  names.reserve(count + 3);
  // Needs at least one entry, as do front() and back() of the codes at the end.
  const std::size_t lastLine = roster.Entries.back().LineNumber;
  for (std::size_t i = 0; i < count; ++i) {
    names.push_back(SheetFileName(roster.Entries[i].LineNumber, lastLine, roster.Entries[i].SurnameUtf8));
  }
  names.push_back(kRegisterFileName);
  names.push_back(kReferenceListingFileName);
  if (request.Pdf) names.push_back(kBatchPdfName);
  // Done under the lock, so another batch cannot add files between this look and the writing.
  CheckTargets(out, names, request.Force, files);
  // Leaves the sheets' names alone again, one per entry; the PDF is later built from this list.
  names.resize(count);
  result.RegisterPath = out / kRegisterFileName;
  result.ListingPath = out / kReferenceListingFileName;
  if (request.Pdf) result.PdfPath = out / kBatchPdfName;

  const std::int32_t first = request.FirstCode ? *request.FirstCode : FirstCodeFromClock(clock);
  const std::vector<std::string> codes = BatchCodes(first, count);
  // The survey finds a variant of its own for every code of the code space,
  // so this stays silent while the generator is the one it surveyed; should
  // two codes of one roster ever share a variant, the teacher hears of it.
  std::vector<TDrawnVariant> variants;
  variants.reserve(count);
  for (const std::string& code : codes) variants.push_back(DrawnVariantOf(TextToInteger(code).Value));
  for (const std::string& warning : SameVariantWarnings(roster.Entries, codes, variants)) reporter.Warning(warning);
  std::vector<TRegisterRow> rows;
  rows.reserve(count);
  // The chunk's sheets drafted and not yet placed: drafts[placed..].
  std::vector<TDraftSheet> drafts;
  std::size_t placed = 0;
  // Removes the temporaries not yet placed, then throws on with what has been achieved added to
  // the message. While drafting, placed is 0 and the whole chunk's drafts go.
  const auto failed = [&](const CliError& failure, const std::string& what) {
    for (std::size_t k = placed; k < drafts.size(); ++k) Discard(drafts[k].Temporary, files);
    Rethrow(failure, std::string(failure.what()) + "; " + what);
  };
  // With 2500 sheets the chunks are 0 to 999, 1000 to 1999 and 2000 to 2499.
  for (std::size_t start = 0; start < count; start += kSheetsPerSync) {
    const std::size_t end = std::min(count, start + kSheetsPerSync);
    drafts.clear();
    placed = 0;
    try {
      for (std::size_t i = start; i < end; ++i) {
        ThrowIfInterrupted(_("interrupted"));
        TSheetRequest sheet;
        sheet.Surname = roster.Entries[i].Surname;
        sheet.TaskCode = codes[i];
        sheet.DataFolder = request.DataFolder;
        sheet.Target = out / names[i];
        sheet.Force = request.Force;
        drafts.push_back(DraftSheet(sheet, false, clock, reporter, files));
      }
      // Contents must reach the disk before any rename; otherwise a power cut could leave a final
      // name on an empty or partial sheet.
      folder.SyncAll();
      for (std::size_t i = start; i < end; ++i) {
        ThrowIfInterrupted(_("interrupted"));
        // Counted as placed first: a failed placement removes its own file.
        const TDraftSheet& draft = drafts[placed++];
        PlaceFile(draft.Temporary, draft.Target, request.Force, files);
        const TRosterEntry& entry = roster.Entries[i];
        // Added only once the sheet is in place, so rows.size() is also the number of sheets
        // written that a failure reports.
        rows.push_back({entry.LineNumber, entry.SurnameUtf8, codes[i], names[i], entry.ExtrasUtf8});
        if (progress) progress(i + 1, count);
      }
      folder.Sync();
    } catch (const CliError& failure) {
      failed(failure, Format(ngettext("%zu of %zu sheet was written, no register",
                                      "%zu of %zu sheets were written, no register", count),
                             rows.size(), count));
    }
  }
  // By now placed equals drafts.size(), so a failure here discards no sheet.
  try {
    // The register last: once it is there, the batch is complete.
    WriteFileAtomically(result.ListingPath, listing, request.Force, files);
    WriteFileAtomically(result.RegisterPath, RegisterText(rows, roster.Extras, request.Separator), request.Force,
                        files);
  } catch (const CliError& failure) {
    failed(failure, Format(ngettext("the sheet was written, but no register",
                                    "all %zu sheets were written, but no register", count),
                           count));
  }
  // Handled apart from the writing above: the files already stand under their final names, and
  // only their durability is in doubt.
  try {
    folder.Sync();
  } catch (const CliError& failure) {
    throw CliError(Format(_("%s; the sheets and the register are in place, but a power cut may undo that"),
                          failure.what()));
  }
  if (request.Pdf) {
    TPrintRequest print;
    for (const std::string& name : names) print.Sheets.push_back(out / name);
    print.Out = result.PdfPath;
    print.Force = request.Force;
    print.Strict = true;
    try {
      const TPrintResult printed = PrintSheets(print, files);
      for (const TPrintNotice& notice : printed.Notices) reporter.Warning(notice.Text);
      // Thrown inside the try on purpose of wording: the handler below adds that the sheets and
      // the register were written.
      if (printed.Pages != count) {
        throw CliError(Format(_("%s: a sheet could not be read back"), result.PdfPath.c_str()));
      }
    } catch (const CliError& failure) {
      Rethrow(failure, Format(_("%s; the sheets and the register were written, but no PDF"), failure.what()));
    }
  }
  result.Sheets = count;
  result.FirstCode = codes.front();
  result.LastCode = codes.back();
  return result;
}
