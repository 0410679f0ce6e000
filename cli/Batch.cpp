#include "cli/Batch.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "cli/CliError.h"
#include "cli/Fingerprint.h"
#include "cli/Print.h"
#include "cli/Register.h"
#include "cli/Roster.h"
#include "cli/SheetIssuer.h"
#include "shell/state/ProgramState.h"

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

// Creates folder and the folders above it that are missing, as mkdir -p.
void MakeFolders(const std::filesystem::path& folder, TFileSystem& files) {
  if (folder.empty() || Exists(folder, files)) return;
  const std::filesystem::path parent = folder.parent_path();
  if (parent != folder) MakeFolders(parent, files);
  if (files.MakeFolder(folder.c_str()) != 0 && errno != EEXIST) {
    throw CliError(DescribeErrno(folder.string(), "cannot create the folder", errno));
  }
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

std::string SheetFileName(std::size_t ordinal, std::size_t count, std::string_view surnameUtf8) {
  const std::size_t width = std::max<std::size_t>(2, Digits(count));
  char number[32];
  std::snprintf(number, sizeof number, "%0*zu-", static_cast<int>(width), ordinal);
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

std::filesystem::path DefaultOutFolder(const std::filesystem::path& roster) {
  std::filesystem::path folder = roster;
  folder.replace_extension();
  // A roster without an extension would name its own file.
  if (folder == roster) folder += ".sheets";
  return folder;
}

TBatchResult IssueBatch(const TBatchRequest& request, TClock& clock, TReporter& reporter,
                        const std::function<void(std::size_t, std::size_t)>& progress,
                        TFileSystem& files) {
  const TRoster roster = ReadRoster(request.Roster, files);
  const std::size_t count = roster.Entries.size();
  if (count > static_cast<std::size_t>(kCodeLimit)) {
    throw CliError(request.Roster.string() + ": more students than there are codes");
  }
  TBatchResult result;
  result.Fingerprint = ReferenceFingerprint(request.DataFolder, files);

  const std::filesystem::path& out = request.OutFolder;
  MakeFolders(out, files);

  std::vector<std::string> names;
  names.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    names.push_back(SheetFileName(i + 1, count, roster.Entries[i].SurnameUtf8));
  }
  result.RegisterPath = out / kRegisterFileName;
  if (request.Pdf) result.PdfPath = out / kBatchPdfName;
  if (!request.Force) {
    std::vector<std::filesystem::path> existing;
    for (const std::string& name : names) {
      if (Exists(out / name, files)) existing.push_back(out / name);
    }
    if (Exists(result.RegisterPath, files)) {
      existing.push_back(result.RegisterPath);
    }
    if (request.Pdf && Exists(result.PdfPath, files)) {
      existing.push_back(result.PdfPath);
    }
    if (!existing.empty()) {
      std::string message = existing.front().string() + ": already exists";
      if (existing.size() > 1) message += ", and " + std::to_string(existing.size() - 1) + " more of the batch's files";
      throw CliError(message + " (--force replaces them); nothing written");
    }
  }

  const std::int32_t first = request.FirstCode ? *request.FirstCode : FirstCodeFromClock(clock);
  const std::vector<std::string> codes = BatchCodes(first, count);
  std::vector<TRegisterRow> rows;
  rows.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const TRosterEntry& entry = roster.Entries[i];
    TSheetRequest sheet;
    sheet.Surname = entry.Surname;
    sheet.TaskCode = codes[i];
    sheet.DataFolder = request.DataFolder;
    sheet.Target = out / names[i];
    sheet.Force = request.Force;
    try {
      IssueSheet(sheet, clock, reporter, files);
    } catch (const CliError& failure) {
      throw CliError(std::string(failure.what()) + "; " + std::to_string(i) + " of " +
                     std::to_string(count) + " sheets were written, no register");
    }
    rows.push_back({entry.LineNumber, entry.SurnameUtf8, codes[i], names[i]});
    if (progress) progress(i + 1, count);
  }
  try {
    WriteFileAtomically(result.RegisterPath, RegisterText(rows, result.Fingerprint), request.Force,
                        files);
  } catch (const CliError& failure) {
    throw CliError(std::string(failure.what()) + "; all " + std::to_string(count) +
                   " sheets were written, but no register");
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
      if (printed.Pages != count) throw CliError(result.PdfPath.string() + ": a sheet could not be read back");
    } catch (const CliError& failure) {
      throw CliError(std::string(failure.what()) + "; all " + std::to_string(count) +
                     " sheets and the register were written, but no PDF");
    }
  }
  result.Sheets = count;
  result.FirstCode = codes.front();
  result.LastCode = codes.back();
  return result;
}
