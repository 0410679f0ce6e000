// issue: one student's task sheet, byte for byte the window's.
#include <filesystem>
#include <memory>
#include <system_error>

#include "cli/ConsoleReporter.h"
#include "cli/Options.h"
#include "cli/Output.h"
#include "cli/Signals.h"
#include "cli/commands/Command.h"
#include "cli/commands/SheetCommand.h"
#include "generator/Clock.h"
#include "group/ReferenceCheck.h"
#include "group/SheetIssuer.h"
#include "common/ShownText.h"
#include "common/Windows1251.h"
#include "cli/Translation.h"

namespace {

// A file name ending in ".pdf" in any case. A folder of that name is a folder.
bool IsPdfName(const std::string& out) {
  // The length is tested first because size() - 4 is unsigned: for "a.c" it would wrap from 3 - 4
  // to a huge position, and substr would throw.
  std::string end = out.size() >= 4 ? out.substr(out.size() - 4) : std::string();
  // Lowers ASCII letters alone, whatever the locale: 'P' is 80 and becomes 112, 'p'. Bytes of
  // UTF-8 letters are outside the range and stay as they are.
  for (char& c : end) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
  // With an error code is_directory does not throw; a path that does not exist gives false, so a
  // new "sheet.PDF" counts as a PDF name.
  std::error_code error;
  return end == ".pdf" && !std::filesystem::is_directory(TextPath(out), error);
}

}  // namespace

void AddSheetOptions(CLI::App& command, TSheetOptions& options) {
  AddOption(command, "--data", options.Data);
  AddOption(command, "--out", options.Out);
  AddSwitch(command, "--force", options.Force);
  AddSwitch(command, "--allow-odd-data", options.AllowOddData);
  AddRoundingOption(command, options.Rounding, true);
}

void CheckSheetOut(const TSheetOptions& options) {
  if (!IsPdfName(options.Out)) return;
  // TRANSLATORS: %s is the file name given with --out.
  throw CLI::ValidationError(Format(_("--out %s: a task sheet is a text file, not a PDF; write the sheet to a "
                                      ".txt file, then make its PDF with: quest-cli print SHEET --out %s"),
                                    ShownName(options.Out).c_str(), ShownName(options.Out).c_str()));
}

// Both checks of the reference files come before the request is built, so nothing is written when
// they refuse.
int IssueOne(const TSheetOptions& options, const std::string& surnameUtf8, const std::string& codeUtf8) {
  RequireSomeReferenceFileHere(options.Data);
  RequireUsableReferenceFiles(TextPath(options.Data), options.AllowOddData);
  TSheetRequest request;
  // The request holds its texts in Windows-1251; the closing message turns them back into UTF-8
  // for the terminal.
  request.Surname = Utf8ToWindows1251(surnameUtf8);
  request.TaskCode = Utf8ToWindows1251(codeUtf8);
  request.DataFolder = TextPath(options.Data);
  // The resolved path is kept in the request, and the closing message names it rather than --out
  // as typed.
  request.Target = SheetTarget(TextPath(options.Out), SystemFileSystem());
  request.Force = options.Force;
  // Dereferenced without a test, so options.Rounding must hold a name RoundingNamed knows; the
  // default meets this, as it comes from RoundingName.
  request.Rounding = *RoundingNamed(options.Rounding);
  TConsoleReporter reporter;
  CatchInterruptions();
  // The returned code is the one to show: the requested one may be empty, as when ask leaves the
  // choice to the clock.
  const std::string code = IssueSheet(request, SystemClock(), reporter);
  // The surname leads, so that no wording around it has to decline it.
  PrintLine(Format(_("%s: sheet in %s, code %s"), ShownName(Windows1251ToUtf8(request.Surname)).c_str(),
                   ShownPath(request.Target).c_str(), ShownName(Windows1251ToUtf8(code)).c_str()));
  return kExitOk;
}

TCommand AddIssueCommand(CLI::App& app) {
  struct TValues {
    TSheetOptions Sheet;
    std::string Surname, Code;
  };
  const auto values = std::make_shared<TValues>();
  CLI::App* issue = app.add_subcommand("issue", _("write one student's task sheet"));
  AddOption(*issue, "--surname", values->Surname)->required();
  // Not required, unlike the surname; without it the code stays empty.
  AddOption(*issue, "--code", values->Code);
  AddSheetOptions(*issue, values->Sheet);
  issue->footer(Footer("", kPlainExitCodes));
  return {issue, [values] { CheckSheetOut(values->Sheet); },
          [values] { return IssueOne(values->Sheet, values->Surname, values->Code); }};
}
