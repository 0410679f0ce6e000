/*
 * Plans a batch by running five steps over one shared TBatchRun, and holds the helpers that number
 * codes, name sheets and word messages. A first code taken from the clock comes out of
 * DeriveTaskCode, and BatchCodes counts on from such a number. Sheet names take their number and
 * its padding from the same numbering, so both must be asked for with the same TSheetNumbering.
 * Reading a file turns each outcome but success into a GroupError.
 */
#include "group/Batch.h"
#include "group/BatchSteps.h"

#include <algorithm>
#include <cstdio>

#include "common/GroupError.h"
#include "common/ShownText.h"
#include "group/WholeFile.h"
#include "shell/state/ProgramState.h"
#include "common/Wording.h"

namespace {

// A reporter for the clock derivation, which never warns.
class TSilentReporter : public TReporter {
 public:
  // A clock code is a whole number's text cut to 7 characters; TextToInteger reads it to its end,
  // leaving no stop position to report.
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

}  // namespace

// The first of a list of problems, how many more, and what to do.
std::string ProblemList(const std::vector<std::string>& problems, const std::string& remedy) {
  // The list must not be empty. Three problems give the first, then ", and 2 more", then the
  // remedy.
  std::string text = problems.front();
  if (problems.size() > 1) {
    text += Format(WordingPlural(", and %zu more", ", and %zu more", problems.size() - 1), problems.size() - 1);
  }
  return text + "; " + remedy;
}

// A file of the batch's folder, whole: an earlier sheet or checksums.
std::string ReadBatchFile(const std::filesystem::path& path, TFileSystem& files) {
  TWholeFile file = ReadWholeFile(path, 1 << 20, files);
  switch (file.Outcome) {
    case TReadOutcome::Read: return std::move(file.Bytes);
    case TReadOutcome::Folder: throw GroupError(Format("%s: %s", ShownPath(path).c_str(), _("is a folder")));
    case TReadOutcome::TooLarge:
      throw GroupError(Format(_("%s: far larger than a file of a batch"), ShownPath(path).c_str()));
    case TReadOutcome::Failed: break;
  }
  throw GroupError(PathText(path) + ": " + file.Failure);
}

std::vector<std::string> BatchCodes(std::int32_t first, std::size_t count) {
  std::vector<std::string> codes;
  codes.reserve(count);
  for (std::size_t k = 0; k < count; ++k) {
    // Summed in 64 bits before wrapping: from 9999999, three codes are 9999999, 0 and 1. Codes
    // repeat only past kCodeLimit students.
    codes.push_back(std::to_string((static_cast<std::int64_t>(first) + static_cast<std::int64_t>(k)) % kCodeLimit));
  }
  return codes;
}

std::int32_t FirstCodeFromClock(TClock& clock) {
  TProgramState state;
  TSilentReporter silent;
  DeriveTaskCode(state, clock, silent);
  // The 7-character cut keeps the seed below kCodeLimit: a clock product of 78200886 becomes
  // 7820088.
  return state.Seed;
}

std::string SheetFileName(std::size_t line, std::size_t lastLine, std::string_view surnameUtf8) {
  const std::size_t width = std::max<std::size_t>(2, Digits(lastLine));
  char number[32];
  std::snprintf(number, sizeof number, "%0*zu-", static_cast<int>(width), line);
  std::string surname;
  for (char c : surnameUtf8) {
    const auto byte = static_cast<unsigned char>(c);
    // Every refused character is ASCII, so going byte by byte never alters part of a multi-byte
    // UTF-8 letter.
    const bool refused =
        byte < 0x20 || byte == 0x7F || std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos;
    surname += refused ? '_' : c;
  }
  if (surname.size() > kMaxSurnameBytes) {
    // One ASCII letter and 40 two-byte letters make 81 bytes; byte 80 is the last letter's second
    // half, so the cut moves back to 79.
    std::size_t cut = kMaxSurnameBytes;
    // Never cut inside a UTF-8 sequence.
    while (cut > 0 && (static_cast<unsigned char>(surname[cut]) & 0xC0) == 0x80) --cut;
    surname.resize(cut);
  }
  return number + surname + ".txt";
}

std::string ShortList(const std::vector<std::string>& items) { return ListText(items, 10, _(" and ")); }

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
      // Groups hold indices valid in entries, codes and variants alike. Lines and codes read "3, 7
      // and 12"; surnames are joined by commas alone.
      const std::string separator = k == 0 ? "" : k + 1 == group.size() ? std::string(_(" and ")) : ", ";
      lines += separator + std::to_string(entries[group[k]].LineNumber);
      surnames += (k == 0 ? "" : ", ") + entries[group[k]].SurnameUtf8;
      groupCodes += separator + codes[group[k]];
    }
    warnings.push_back(Format(_("roster lines %s (%s) get the same variant, codes %s"), lines.c_str(), surnames.c_str(),
                              groupCodes.c_str()));
  }
  return warnings;
}

// The number a student's sheet gets in a folder numbered so, and the
// largest one of the roster, which sets the numbers' width.
std::size_t SheetNumber(TSheetNumbering numbering, const TRosterEntry& entry) {
  return numbering == TSheetNumbering::ByLine ? entry.LineNumber : entry.Place;
}

std::size_t LastSheetNumber(TSheetNumbering numbering, const TRoster& roster) {
  // Needs a roster with at least one entry, and relies on the last one having the largest number.
  return SheetNumber(numbering, roster.Entries.back());
}

std::string NumberedSheetName(TSheetNumbering numbering, const TRoster& roster, const TRosterEntry& entry) {
  return SheetFileName(SheetNumber(numbering, entry), LastSheetNumber(numbering, roster), entry.SurnameUtf8);
}

void PlanBatch(TBatchRun& run) {
  // Matching comes before new codes are given, since a registered student keeps the code of its
  // row. An exception from any step skips the rest.
  MatchRegisteredStudents(run);
  GiveCodes(run);
  NameSheetFiles(run);
  CheckBeforeWriting(run);
  DraftRegister(run);
}
