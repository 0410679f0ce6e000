#include "group/SheetCheck.h"

#include <algorithm>
#include <cstdio>

#include "group/GroupError.h"
#include "group/SheetIssuer.h"
#include "group/WholeFile.h"
#include "sheet/TaskSheet.h"
#include "group/Utf8.h"
#include "shell/files/Windows1251.h"
#include "group/Wording.h"

namespace {

// A sheet is about 1.5 KB; anything far larger is something else.
constexpr std::size_t kLargestSheet = 1 << 20;

std::string Quoted(const std::optional<std::string>& text) {
  return text ? "\"" + *text + "\"" : std::string(_("(no such line)"));
}

}  // namespace

void CompareSheets(std::string_view expected, std::string_view found, TSheetCheck& check) {
  check.Differences.clear();
  if (expected == found) {
    check.Status = TCheckStatus::Matches;
    return;
  }
  check.Status = TCheckStatus::Differs;
  const std::vector<std::string_view> want = SheetLines(expected);
  const std::vector<std::string_view> have = SheetLines(found);
  for (std::size_t i = 0; i < std::max(want.size(), have.size()); ++i) {
    TLineDifference difference;
    difference.Line = i + 1;
    if (i < want.size()) difference.Expected = ShownWindows1251(want[i]);
    if (i < have.size()) difference.Found = ShownWindows1251(have[i]);
    if (i < want.size() && i < have.size() && want[i] == have[i]) continue;
    check.Differences.push_back(std::move(difference));
  }
  if (check.Differences.empty()) {
    check.Cause = _("the text is the same, but the line ends or the end of the file differ");
  }
}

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

TSheetFile ReadSheetFile(const std::filesystem::path& sheet, TFileSystem& files) {
  TSheetFile file;
  TWholeFile whole = ReadWholeFile(sheet, kLargestSheet, files);
  switch (whole.Outcome) {
    case TReadOutcome::Read: break;
    case TReadOutcome::Folder: file.Cause = _("is a folder"); return file;
    case TReadOutcome::TooLarge: file.Cause = _("not a task sheet (far larger than one)"); return file;
    case TReadOutcome::Failed: file.Cause = whole.Failure; return file;
  }
  file.Bytes = std::move(whole.Bytes);
  const std::vector<std::string_view> lines = SheetLines(file.Bytes);
  const TSheetTextPlace surnamePlace = SurnamePlace();
  const TSheetTextPlace codePlace = TaskCodePlace();
  // The value after the prefix on place's line, if the line holds it.
  const auto valueAt = [&](const TSheetTextPlace& place,
                           const std::string& prefix) -> std::optional<std::string_view> {
    if (lines.size() < place.Line || !lines[place.Line - 1].starts_with(prefix)) return std::nullopt;
    return lines[place.Line - 1].substr(prefix.size());
  };
  for (const TSheetEncoding encoding : {TSheetEncoding::Windows1251, TSheetEncoding::Utf8}) {
    const auto prefix = [&](const TSheetTextPlace& place) {
      return encoding == TSheetEncoding::Utf8 ? Windows1251ToUtf8(place.Prefix) : place.Prefix;
    };
    const auto surname = valueAt(surnamePlace, prefix(surnamePlace));
    const auto code = valueAt(codePlace, prefix(codePlace));
    if (surname && code) {
      file.IsSheet = true;
      file.Encoding = encoding;
      file.Surname = *surname;
      file.TaskCode = *code;
      return file;
    }
  }
  file.Cause = Format(_("not a task sheet: no surname on line %zu and code on line %zu"), surnamePlace.Line,
                      codePlace.Line);
  return file;
}

TSheetCheck CheckSheet(const std::filesystem::path& sheet, const std::filesystem::path& dataFolder,
                       TClock& clock, std::span<const TRounding> roundings, TFileSystem& files) {
  TSheetCheck check;
  const TSheetFile file = ReadSheetFile(sheet, files);
  if (!file.IsSheet) {
    check.Cause = file.Cause;
    return check;
  }
  // A sheet re-saved by an editor is compared by its text: back in
  // Windows-1251, line ends aside.
  std::vector<std::string> resaved;
  std::string bytes = file.Bytes;
  std::string surname = file.Surname;
  std::string code = file.TaskCode;
  if (file.Encoding == TSheetEncoding::Utf8) {
    std::string_view text = file.Bytes;
    const bool bom = text.starts_with(kUtf8Bom);
    if (bom) text.remove_prefix(kUtf8Bom.size());
    bytes = Utf8ToWindows1251(text);
    surname = Utf8ToWindows1251(file.Surname);
    code = Utf8ToWindows1251(file.TaskCode);
    resaved.push_back(bom ? _("as UTF-8 with a byte-order mark") : _("as UTF-8"));
  }
  check.SurnameUtf8 = ShownWindows1251(surname);
  check.TaskCodeUtf8 = ShownWindows1251(code);
  if (code.empty()) {
    check.Cause = Format(_("no task code on line %zu: nothing was drawn for this sheet"), TaskCodePlace().Line);
    return check;
  }
  // The printed code was already complete and cut; a malformed one was
  // warned about when the sheet was issued.
  TQuietReporter quiet;
  const auto sameTextIn = [](const TSheetCheck& c) {
    return c.Status == TCheckStatus::Matches || c.Differences.empty();
  };
  // Each rounding in turn until one gives the sheet; almost every code gives
  // the same sheet with all of them, so the first usually settles it. When
  // none does, the closest one's differences are reported: an Intel sheet
  // with one line changed shows that line, not the whole Intel variant.
  for (const TRounding rounding : roundings) {
    TSheetCheck attempt = check;
    CompareSheets(RedrawSheet(surname, code, dataFolder, clock, quiet, rounding), bytes, attempt);
    attempt.Rounding = rounding;
    attempt.Tried = check.Tried;
    attempt.Tried.push_back(rounding);
    const bool first = check.Tried.empty();
    if (first || sameTextIn(attempt) || attempt.Differences.size() < check.Differences.size()) {
      check = std::move(attempt);
    } else {
      check.Tried = std::move(attempt.Tried);
    }
    if (sameTextIn(check)) break;
  }
  const bool sameText = sameTextIn(check);
  if (check.Status == TCheckStatus::Differs) {
    // An issued sheet may hold line feeds of its own (drawn from reference
    // files with LF line ends), so only a sheet without any CR LF counts as
    // re-saved with LF ones.
    if (bytes.find("\r\n") == std::string::npos && bytes.find('\n') != std::string::npos) {
      resaved.push_back(_("with LF line ends"));
    } else if (sameText) {
      resaved.push_back(_("with another end of the file"));
    }
  }
  if (!resaved.empty()) {
    std::string how;
    for (const std::string& part : resaved) how += (how.empty() ? "" : ", ") + part;
    check.Note = sameText ? Format(_("re-saved %s; the text is the same"), how.c_str())
                          : Format(_("re-saved %s"), how.c_str());
    if (sameText) {
      check.Status = TCheckStatus::Matches;
      check.Cause.clear();
    }
  }
  return check;
}

void CheckAgainstRegister(TSheetCheck& check, const TRegister& reg) {
  if (check.Status == TCheckStatus::Unreadable) return;
  const auto row = std::find_if(reg.Rows.begin(), reg.Rows.end(),
                                [&](const TRegisterRow& r) { return r.TaskCode == check.TaskCodeUtf8; });
  if (row == reg.Rows.end()) {
    check.RegisterProblem = Format(_("not in the register: no row holds the code %s"), check.TaskCodeUtf8.c_str());
  } else if (row->SurnameUtf8 != check.SurnameUtf8) {
    check.RegisterProblem = Format(_("the register gives the code %s to %s (line %zu), not to %s"),
                                   row->TaskCode.c_str(), ShownName(row->SurnameUtf8).c_str(), row->LineNumber,
                                   ShownName(check.SurnameUtf8).c_str());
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
  const auto row = std::find_if(reg.Rows.begin(), reg.Rows.end(),
                                [&](const TRegisterRow& r) { return r.TaskCode == check.TaskCodeUtf8; });
  // Most codes give the same sheet with every rounding: the register's own
  // decides, and only a sheet that is not the register's rounding's differs.
  if (row != reg.Rows.end() && check.Status != TCheckStatus::Unreadable && check.Rounding != row->Rounding) {
    const TSheetCheck registered = CheckSheet(sheet, dataFolder, clock, std::span(&row->Rounding, 1), files);
    if (registered.Status == TCheckStatus::Matches || check.Status != TCheckStatus::Matches) check = registered;
  }
  CheckAgainstRegister(check, reg);
  return check;
}

std::string FormatCheck(const std::filesystem::path& sheet, const TSheetCheck& check) {
  const char* name = sheet.c_str();
  const char* surname = check.SurnameUtf8.c_str();
  const char* code = check.TaskCodeUtf8.c_str();
  switch (check.Status) {
    case TCheckStatus::Matches:
      return Format(_("%s: matches (%s, code %s)"), name, surname, code) +
             (check.Rounding == kDefaultRounding
                  ? ""
                  : "; " + Format(_("drawn with the %s rounding"), std::string(RoundingName(check.Rounding)).c_str())) +
             (check.Note.empty() ? "" : "; " + check.Note) + "\n";
    case TCheckStatus::Unreadable:
      return Format("%s: %s\n", name, check.Cause.c_str());
    case TCheckStatus::Differs:
      break;
  }
  std::string report = Format(_("%s: DIFFERS (%s, code %s)"), name, surname, code) + "\n";
  if (!check.RegisterProblem.empty()) report += "  " + check.RegisterProblem + "\n";
  if (!check.Note.empty()) report += "  " + check.Note + "\n";
  if (!check.Cause.empty()) report += "  " + check.Cause + "\n";
  if (check.Rounding != kDefaultRounding && !check.Differences.empty()) {
    report += "  " + Format(_("compared with the sheet of the %s rounding, the closest"),
                            std::string(RoundingName(check.Rounding)).c_str()) +
              "\n";
  }
  for (const TLineDifference& difference : check.Differences) {
    // TRANSLATORS: the two lines are printed one above the other; keep the
    // quoted texts aligned.
    report += "  " + Format(_("line %zu expected: %s"), difference.Line, Quoted(difference.Expected).c_str()) + "\n";
    report += "  " + Format(_("line %zu found:    %s"), difference.Line, Quoted(difference.Found).c_str()) + "\n";
  }
  return report;
}
