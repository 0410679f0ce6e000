#include "group/SheetCheck.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "group/Fingerprint.h"
#include "common/GroupError.h"
#include "group/Placement.h"
#include "group/SheetIssuer.h"
#include "group/WholeFile.h"
#include "sheet/TaskSheet.h"
#include "common/ShownText.h"
#include "common/Utf8.h"
#include "common/Windows1251.h"
#include "common/Wording.h"

namespace {

// A sheet is about 1.5 KB; anything far larger is something else.
constexpr std::size_t kLargestSheet = 1 << 20;

// Lines expected times lines found past which the two are not paired up:
// a sheet has 51 lines, and the table costs four bytes a pair.
constexpr std::size_t kLargestAlignment = 1 << 20;

std::string Quoted(const std::optional<std::string>& text) {
  return text ? "\"" + *text + "\"" : std::string(_("(no such line)"));
}

// The characters of UTF-8 text, a broken byte counting as one.
std::size_t CharacterCount(std::string_view utf8) {
  std::size_t count = 0;
  for (; !utf8.empty(); ++count) utf8.remove_prefix(DecodeUtf8(utf8).Length);
  return count;
}

// The first count characters of UTF-8 text.
std::string FirstCharacters(std::string_view utf8, std::size_t count) {
  std::size_t length = 0;
  for (; count > 0 && length < utf8.size(); --count) length += DecodeUtf8(utf8.substr(length)).Length;
  return std::string(utf8.substr(0, length));
}

// A sheet copied under another surname matches its code: say so wherever
// no register could tell.
const char* const kSurnameNotChecked =
    N_("the surname is not checked: no --register given and no register.csv in the current folder");

}  // namespace

void CompareSheets(std::string_view expected, std::string_view found, TSheetCheck& check, bool utf8) {
  const auto shown = [utf8](std::string_view line) { return utf8 ? ShownUtf8Line(line) : ShownWindows1251(line); };
  check.Differences.clear();
  if (expected == found) {
    check.Status = TCheckStatus::Matches;
    return;
  }
  check.Status = TCheckStatus::Differs;
  const std::vector<std::string_view> want = SheetLines(expected);
  const std::vector<std::string_view> have = SheetLines(found);
  check.ExpectedLines = want.size();
  check.FoundLines = have.size();
  // The lines neither pairs with an equal one, a stretch at a time: within a
  // stretch the first lines of each side are the same line changed, and
  // what is left over is missing or added.
  std::vector<std::size_t> removed, added;
  const auto flush = [&] {
    const std::size_t changed = std::min(removed.size(), added.size());
    for (std::size_t k = 0; k < removed.size(); ++k) {
      TLineDifference difference;
      difference.Line = removed[k] + 1;
      difference.Expected = shown(want[removed[k]]);
      if (k < changed) {
        difference.Found = shown(have[added[k]]);
        if (added[k] != removed[k]) difference.FoundLine = added[k] + 1;
      }
      check.Differences.push_back(std::move(difference));
    }
    for (std::size_t k = changed; k < added.size(); ++k) {
      check.Differences.push_back({added[k] + 1, std::nullopt, shown(have[added[k]]), 0});
    }
    removed.clear();
    added.clear();
  };
  const std::size_t n = want.size();
  const std::size_t m = have.size();
  if (n * m > kLargestAlignment) {
    // Nothing like a sheet: line by line is all it deserves.
    for (std::size_t i = 0; i < std::max(n, m); ++i) {
      if (i < n && i < m && want[i] == have[i]) continue;
      if (i < n) removed.push_back(i);
      if (i < m) added.push_back(i);
      flush();
    }
  } else {
    // common[i][j]: how many lines of want from i and have from j pair up in order.
    std::vector<std::vector<std::uint32_t>> common(n + 1, std::vector<std::uint32_t>(m + 1, 0));
    for (std::size_t i = n; i-- > 0;) {
      for (std::size_t j = m; j-- > 0;) {
        common[i][j] = want[i] == have[j] ? common[i + 1][j + 1] + 1 : std::max(common[i + 1][j], common[i][j + 1]);
      }
    }
    std::size_t i = 0, j = 0;
    while (i < n || j < m) {
      if (i < n && j < m && want[i] == have[j]) {
        flush();
        ++i;
        ++j;
      } else if (j < m && (i == n || common[i][j + 1] > common[i + 1][j])) {
        added.push_back(j++);
      } else {
        removed.push_back(i++);
      }
    }
    flush();
  }
  if (check.Differences.empty()) {
    check.Cause = _("the text is the same, but the line ends or the end of the file differ");
  }
}

// The views point into text, which must outlive them. A line end at the very end opens no further
// line: "A\r\nB\r\n" and "A\r\nB" both give A and B. Empty text gives no lines.
std::vector<std::string_view> SheetLines(std::string_view text) {
  const std::string_view end = text.find("\r\n") != std::string_view::npos ? "\r\n" : "\n";
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t at = text.find(end);
    lines.push_back(text.substr(0, at));
    if (at == std::string_view::npos) break;
    text.remove_prefix(at + end.size());
  }
  return lines;
}

TSheetFile ReadSheetFile(const std::filesystem::path& sheet, TFileSystem& files, TSheetLookup lookup) {
  TSheetFile file;
  TWholeFile whole = ReadWholeFile(sheet, kLargestSheet, files);
  switch (whole.Outcome) {
    case TReadOutcome::Read: break;
    case TReadOutcome::Folder: file.Cause = _("is a folder"); return file;
    case TReadOutcome::TooLarge: file.Cause = _("not a task sheet (far larger than one)"); return file;
    case TReadOutcome::Failed: file.Cause = whole.Failure; return file;
  }
  file.Read = true;
  file.Bytes = std::move(whole.Bytes);
  // Notepad's "Unicode" is UTF-16 with a byte-order mark: read as the UTF-8
  // of the same text, it is a re-saved sheet like any other.
  std::optional<TSheetEncoding> utf16;
  if (file.Bytes.starts_with("\xFF\xFE")) utf16 = TSheetEncoding::Utf16Le;
  if (file.Bytes.starts_with("\xFE\xFF")) utf16 = TSheetEncoding::Utf16Be;
  if (utf16) file.Bytes = Utf16ToUtf8(std::string_view(file.Bytes).substr(2), *utf16 == TSheetEncoding::Utf16Le);
  const std::vector<std::string_view> lines = SheetLines(file.Bytes);
  const TSheetTextPlace surnamePlace = SurnamePlace();
  const TSheetTextPlace codePlace = TaskCodePlace();
  // The line of place's prefix: its own if it holds it, else with Anywhere
  // the first that does.
  const auto lineOf = [&](const TSheetTextPlace& place, const std::string& prefix) -> std::optional<std::size_t> {
    if (lines.size() >= place.Line && lines[place.Line - 1].starts_with(prefix)) return place.Line - 1;
    if (lookup == TSheetLookup::Anywhere) {
      for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].starts_with(prefix)) return i;
      }
    }
    return std::nullopt;
  };
  std::string halfCause;  // one of the two texts found: what stands in the other's place
  for (const TSheetEncoding encoding : {TSheetEncoding::Windows1251, TSheetEncoding::Utf8}) {
    if (utf16 && encoding == TSheetEncoding::Windows1251) continue;
    const auto prefix = [&](const TSheetTextPlace& place) {
      return encoding == TSheetEncoding::Utf8 ? Windows1251ToUtf8(place.Prefix) : place.Prefix;
    };
    const auto surname = lineOf(surnamePlace, prefix(surnamePlace));
    const auto code = lineOf(codePlace, prefix(codePlace));
    if (surname && code) {
      file.IsSheet = true;
      file.Encoding = utf16 ? *utf16 : encoding;
      file.Surname = lines[*surname].substr(prefix(surnamePlace).size());
      file.TaskCode = lines[*code].substr(prefix(codePlace).size());
      file.TaskCodeLine = *code + 1;
      return file;
    }
    if ((surname || code) && halfCause.empty()) {
      // A text changed by a character that looks the same (a no-break space)
      // is shown, so that the teacher sees why the line is not the sheet's.
      const TSheetTextPlace& missing = surname ? codePlace : surnamePlace;
      const std::size_t found = (surname ? *surname : *code) + 1;
      const std::string wanted = Windows1251ToUtf8(missing.Prefix);
      std::string begins;
      if (lines.size() >= missing.Line) {
        const std::string_view line = lines[missing.Line - 1];
        begins = encoding == TSheetEncoding::Utf8 ? std::string(line) : Windows1251ToUtf8(line);
        begins = FirstCharacters(begins, CharacterCount(wanted));
      }
      halfCause =
          lines.size() < missing.Line
              ? Format(surname
                           ? _("not a task sheet: line %zu holds the surname, but there is no line %zu for the code")
                           : _("not a task sheet: line %zu holds the code, but there is no line %zu for the surname"),
                       found, missing.Line)
              : Format(surname ? _("not a task sheet: line %zu holds the surname, but line %zu begins with \"%s\" "
                                   "where a sheet has \"%s\" before the code")
                               : _("not a task sheet: line %zu holds the code, but line %zu begins with \"%s\" where "
                                   "a sheet has \"%s\" before the surname"),
                       found, missing.Line, ShownName(begins).c_str(), ShownName(wanted).c_str());
    }
  }
  file.Cause = !halfCause.empty() ? halfCause
                                  : Format(_("not a task sheet: no surname on line %zu and code on line %zu"),
                                           surnamePlace.Line, codePlace.Line);
  return file;
}

namespace {

// A found sheet as it is compared. A sheet re-saved by an editor is compared
// by its text, in UTF-8, line ends aside: the sheet the code gives is
// converted there, never the found one to Windows-1251, which would drop
// what it cannot hold.
struct TComparedSheet {
  std::string Bytes;    // a UTF-8 byte-order mark left out
  std::string Surname;  // in Windows-1251, as the sheet is drawn again from them
  std::string Code;
  bool Unicode = false;
  std::vector<std::string> Resaved;  // how an editor re-saved it, for the note
};

TComparedSheet ComparedSheet(const TSheetFile& file) {
  TComparedSheet found{file.Bytes, file.Surname, file.TaskCode, file.Encoding != TSheetEncoding::Windows1251, {}};
  if (!found.Unicode) return found;
  std::string_view text = file.Bytes;
  const bool bom = text.starts_with(kUtf8Bom);
  if (bom) text.remove_prefix(kUtf8Bom.size());
  found.Bytes = std::string(text);
  found.Surname = Utf8ToWindows1251(file.Surname);
  found.Code = Utf8ToWindows1251(file.TaskCode);
  switch (file.Encoding) {
    case TSheetEncoding::Utf16Le: found.Resaved.push_back(_("as UTF-16 (little-endian, Notepad's \"Unicode\")")); break;
    case TSheetEncoding::Utf16Be: found.Resaved.push_back(_("as UTF-16 (big-endian)")); break;
    default: found.Resaved.push_back(bom ? _("as UTF-8 with a byte-order mark") : _("as UTF-8")); break;
  }
  const std::string lacking = CharactersWindows1251Lacks(found.Bytes);
  if (!lacking.empty()) {
    found.Resaved.push_back(
        Format(_("with characters that Windows-1251 lacks and no sheet holds: %s"), lacking.c_str()));
  }
  return found;
}

bool SameText(const TSheetCheck& check) { return check.Status == TCheckStatus::Matches || check.Differences.empty(); }

// Each rounding in turn until one gives the sheet; almost every code gives
// the same sheet with all of them, so the first usually settles it. When
// none does, the closest one's differences are reported: an Intel sheet
// with one line changed shows that line, not the whole Intel variant.
void CompareWithEachRounding(TSheetCheck& check, const TComparedSheet& found, const std::filesystem::path& dataFolder,
                             TClock& clock, std::span<const TRounding> roundings, TFileSystem& files) {
  // The printed code was already complete and cut; a malformed one was
  // warned about when the sheet was issued.
  TQuietReporter quiet;
  for (const TRounding rounding : roundings) {
    TSheetCheck attempt = check;
    const std::string drawn = RedrawSheet(found.Surname, found.Code, dataFolder, clock, quiet, rounding, files);
    CompareSheets(found.Unicode ? Windows1251ToUtf8(drawn) : drawn, found.Bytes, attempt, found.Unicode);
    attempt.Rounding = rounding;
    attempt.Tried = check.Tried;
    attempt.Tried.push_back(rounding);
    const bool first = check.Tried.empty();
    if (first || SameText(attempt) || attempt.Differences.size() < check.Differences.size()) {
      check = std::move(attempt);
    } else {
      check.Tried = std::move(attempt.Tried);
    }
    if (SameText(check)) break;
  }
}

// How an editor re-saved the sheet goes into the note; a sheet whose text
// is the issued one's matches.
void NoteResaving(TSheetCheck& check, const TComparedSheet& found) {
  const bool sameText = SameText(check);
  std::vector<std::string> resaved = found.Resaved;
  if (check.Status == TCheckStatus::Differs) {
    // An issued sheet may hold line feeds of its own (drawn from reference
    // files with LF line ends), so only a sheet without any CR LF counts as
    // re-saved with LF ones.
    if (found.Bytes.find("\r\n") == std::string::npos && found.Bytes.find('\n') != std::string::npos) {
      resaved.push_back(_("with LF line ends"));
    } else if (sameText) {
      resaved.push_back(_("with another end of the file"));
    }
  }
  if (resaved.empty()) return;
  std::string how;
  for (const std::string& part : resaved) how += (how.empty() ? "" : ", ") + part;
  check.Note =
      sameText ? Format(_("re-saved %s; the text is the same"), how.c_str()) : Format(_("re-saved %s"), how.c_str());
  if (sameText) {
    check.Status = TCheckStatus::Matches;
    check.Cause.clear();
  }
}

}  // namespace

TSheetCheck CheckSheet(const std::filesystem::path& sheet, const std::filesystem::path& dataFolder, TClock& clock,
                       std::span<const TRounding> roundings, TFileSystem& files) {
  TSheetCheck check;
  const TSheetFile file = ReadSheetFile(sheet, files, TSheetLookup::Anywhere);
  if (!file.IsSheet) {
    check.Cause = file.Cause;
    check.NotASheet = file.Read;
    return check;
  }
  const TComparedSheet found = ComparedSheet(file);
  check.SurnameUtf8 = found.Unicode ? ShownUtf8Line(file.Surname) : ShownWindows1251(found.Surname);
  check.TaskCodeUtf8 = found.Unicode ? ShownUtf8Line(file.TaskCode) : ShownWindows1251(found.Code);
  if (found.Code.empty()) {
    check.Cause = Format(_("no task code on line %zu: nothing was drawn for this sheet"), file.TaskCodeLine);
    check.NotASheet = true;
    return check;
  }
  CompareWithEachRounding(check, found, dataFolder, clock, roundings, files);
  NoteResaving(check, found);
  return check;
}

void CheckAgainstRegister(TSheetCheck& check, const TRegister& reg) {
  if (check.Status == TCheckStatus::Unreadable) return;
  const TRegisterRow* row = RegisterRowOfCode(reg, check.TaskCodeUtf8);
  if (row == nullptr) {
    check.RegisterProblem =
        Format(_("not in the register: no row holds the code %s"), ShownName(check.TaskCodeUtf8).c_str());
  } else if (row->SurnameUtf8 != check.SurnameUtf8) {
    check.RegisterProblem =
        Format(_("the register gives the code %s to the surname %s (line %zu), not %s"), row->TaskCode.c_str(),
               ShownName(row->SurnameUtf8).c_str(), row->LineNumber, ShownName(check.SurnameUtf8).c_str());
  } else if (row->Rounding != check.Rounding && check.Status == TCheckStatus::Matches) {
    check.RegisterProblem = Format(_("the register issued the code %s with the %s rounding, but this is the "
                                     "sheet of the %s rounding"),
                                   row->TaskCode.c_str(), std::string(RoundingName(row->Rounding)).c_str(),
                                   std::string(RoundingName(check.Rounding)).c_str());
  } else {
    return;
  }
  check.Status = TCheckStatus::Differs;
}

TSheetCheck CheckRegisteredSheet(const std::filesystem::path& sheet, const std::filesystem::path& dataFolder,
                                 TClock& clock, const TRegister& reg, TFileSystem& files) {
  TSheetCheck check = CheckSheet(sheet, dataFolder, clock, kRoundingFamilies, files);
  const TRegisterRow* row = RegisterRowOfCode(reg, check.TaskCodeUtf8);
  // Most codes give the same sheet with every rounding: the register's own
  // decides, and only a sheet that is not the register's rounding's differs.
  if (row != nullptr && check.Status != TCheckStatus::Unreadable && check.Rounding != row->Rounding) {
    const TSheetCheck registered = CheckSheet(sheet, dataFolder, clock, std::span(&row->Rounding, 1), files);
    if (registered.Status == TCheckStatus::Matches || check.Status != TCheckStatus::Matches) check = registered;
  }
  CheckAgainstRegister(check, reg);
  return check;
}

// An explicit rounding takes precedence over the register's, though the register is still
// consulted afterwards. The caller passes the same seen for a whole series of sheets.
TSheetCheck VerifySheet(const std::filesystem::path& sheet, const std::filesystem::path& dataFolder, TClock& clock,
                        const TRegister* reg, std::optional<TRounding> rounding, std::set<std::string>& seen,
                        TFileSystem& files) {
  TSheetCheck check;
  if (rounding) {
    check = CheckSheet(sheet, dataFolder, clock, std::span(&*rounding, 1), files);
    if (reg) CheckAgainstRegister(check, *reg);
  } else if (reg) {
    check = CheckRegisteredSheet(sheet, dataFolder, clock, *reg, files);
  } else {
    check = CheckSheet(sheet, dataFolder, clock, kRoundingFamilies, files);
  }
  check.WithoutRegister = reg == nullptr && check.Status != TCheckStatus::Unreadable;
  if (reg && check.Status != TCheckStatus::Unreadable && check.RegisterProblem.empty()) {
    // A sheet with altered lines still counts as handed in, provided the register raises no
    // problem. One bearing another student's code does not, so the code's owner is still listed as
    // absent.
    seen.insert(check.TaskCodeUtf8);
  }
  return check;
}

// The pointers lead into reg.Rows, so they hold only while reg lives and its rows are not changed.
std::vector<const TRegisterRow*> AbsentStudents(const TRegister& reg, const std::set<std::string>& seen) {
  std::vector<const TRegisterRow*> absent;
  for (const TRegisterRow& row : reg.Rows) {
    if (seen.count(row.TaskCode) == 0) absent.push_back(&row);
  }
  return absent;
}

// No value means either that the listings are equal or that the one beside the register could not
// be read, so it does not prove the files unchanged.
std::optional<std::string> ChangedSinceRegister(const std::filesystem::path& registerPath, std::string_view listing,
                                                TFileSystem& files) {
  const TWholeFile sidecar = ReadWholeFile(registerPath.parent_path() / kReferenceListingFileName, 1 << 20, files);
  if (sidecar.Outcome != TReadOutcome::Read || sidecar.Bytes == listing) return std::nullopt;
  return ChangedReferenceFiles(sidecar.Bytes, listing);
}

std::optional<std::filesystem::path> RegisterBeside(const std::filesystem::path& sheet, TFileSystem& files) {
  const std::filesystem::path folder = sheet.has_parent_path() ? sheet.parent_path() : ".";
  std::error_code error;
  if (std::filesystem::equivalent(folder, ".", error)) return std::nullopt;
  const std::filesystem::path candidate = folder / kRegisterFileName;
  if (TargetKind(candidate, files) != TTargetKind::RegularFile) return std::nullopt;
  return candidate;
}

std::vector<std::filesystem::path> SheetsInFolder(const std::filesystem::path& folder) {
  // Listing changes nothing, so it needs no place in the file seam: a
  // folder that cannot be listed is refused whole, and each sheet is then
  // read through the seam as a named one is.
  std::vector<std::filesystem::path> sheets;
  std::error_code error;
  std::filesystem::directory_iterator entries(folder, error);
  for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
    const std::string name = PathText(entries->path().filename());
    std::string end = name.size() >= 4 ? name.substr(name.size() - 4) : std::string();
    std::transform(end.begin(), end.end(), end.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; });
    if (name.starts_with('.') || end != ".txt") continue;
    // A folder within is not looked into; a FIFO or a device named like a
    // sheet is kept, to be refused by name.
    std::error_code kind;
    if (entries->is_directory(kind)) continue;
    sheets.push_back(entries->path());
  }
  if (error) throw GroupError(DescribeErrno(PathText(folder), _("cannot list the folder"), error.value()));
  std::sort(sheets.begin(), sheets.end(),
            [](const std::filesystem::path& a, const std::filesystem::path& b) { return a.native() < b.native(); });
  return sheets;
}

std::string FormatCheck(const std::filesystem::path& sheet, const TSheetCheck& check) {
  const std::string shownName = ShownPath(sheet);
  const std::string shownSurname = ShownName(check.SurnameUtf8);
  const char* name = shownName.c_str();
  const char* surname = shownSurname.c_str();
  const std::string shownCode = ShownName(check.TaskCodeUtf8);
  const char* code = shownCode.c_str();
  switch (check.Status) {
    case TCheckStatus::Matches:
      return Format(_("%s: matches (%s, code %s)"), name, surname, code) +
             (check.Rounding == kDefaultRounding
                  ? ""
                  : "; " + Format(_("drawn with the %s rounding"), std::string(RoundingName(check.Rounding)).c_str())) +
             (check.Note.empty() ? "" : "; " + check.Note) +
             (check.WithoutRegister ? "; " + std::string(_(kSurnameNotChecked)) : "") + "\n";
    case TCheckStatus::Unreadable: return Format("%s: %s\n", name, check.Cause.c_str());
    case TCheckStatus::Differs: break;
  }
  std::string report = Format(_("%s: DIFFERS (%s, code %s)"), name, surname, code) + "\n";
  if (!check.RegisterProblem.empty()) report += "  " + check.RegisterProblem + "\n";
  if (check.WithoutRegister) report += "  " + std::string(_(kSurnameNotChecked)) + "\n";
  if (!check.Note.empty()) report += "  " + check.Note + "\n";
  if (!check.Cause.empty()) report += "  " + check.Cause + "\n";
  if (check.Rounding != kDefaultRounding && !check.Differences.empty()) {
    report += "  " +
              Format(_("compared with the sheet of the %s rounding, the closest"),
                     std::string(RoundingName(check.Rounding)).c_str()) +
              "\n";
  }
  // Lines missing or added first, in one line: they explain the rest.
  std::vector<std::size_t> missing, extra;
  for (const TLineDifference& difference : check.Differences) {
    if (!difference.Found) missing.push_back(difference.Line);
    if (!difference.Expected) extra.push_back(difference.Line);
  }
  if (!missing.empty() || !extra.empty()) {
    std::string what;
    if (check.FoundLines != check.ExpectedLines) {
      what = Format(WordingPlural("%zu line instead of %zu", "%zu lines instead of %zu", check.FoundLines),
                    check.FoundLines, check.ExpectedLines) +
             ": ";
    }
    if (!missing.empty()) {
      what += Format(WordingPlural("line %s is missing", "lines %s are missing", missing.size()),
                     NumberListText(missing).c_str());
    }
    if (!extra.empty()) {
      what +=
          (missing.empty() ? "" : "; ") +
          Format(WordingPlural("line %s is extra", "lines %s are extra", extra.size()), NumberListText(extra).c_str());
    }
    report += "  " + what + "\n";
  }
  for (const TLineDifference& difference : check.Differences) {
    if (!difference.Found) {
      report += "  " + Format(_("line %zu missing:  %s"), difference.Line, Quoted(difference.Expected).c_str()) + "\n";
      continue;
    }
    if (!difference.Expected) {
      report += "  " + Format(_("line %zu extra:    %s"), difference.Line, Quoted(difference.Found).c_str()) + "\n";
      continue;
    }
    // TRANSLATORS: the two lines are printed one above the other; keep the
    // quoted texts aligned.
    report += "  " + Format(_("line %zu expected: %s"), difference.Line, Quoted(difference.Expected).c_str()) + "\n";
    report += "  " +
              Format(_("line %zu found:    %s"), difference.FoundLine != 0 ? difference.FoundLine : difference.Line,
                     Quoted(difference.Found).c_str()) +
              "\n";
  }
  return report;
}
