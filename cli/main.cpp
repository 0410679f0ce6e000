// quest-cli: the window program's core on the command line, for issuing
// sheets to a whole group and checking handed-in sheets against their codes.
#include <CLI/CLI.hpp>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <optional>
#include <set>
#include <iostream>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

#include "group/Batch.h"
#include "group/GroupError.h"
#include "cli/ConsoleReporter.h"
#include "group/FilesInMemory.h"
#include "group/Fingerprint.h"
#include "cli/Signals.h"
#include "group/Placement.h"
#include "cli/Print.h"
#include "cli/ProgressBar.h"
#include "group/ReferenceCheck.h"
#include "group/Register.h"
#include "group/Roster.h"
#include "group/SheetCheck.h"
#include "group/SheetIssuer.h"
#include "group/Utf8.h"
#include "cli/StandardStreams.h"
#include "cli/SurveyCommand.h"
#include "generator/ProcessorRounding.h"
#include "generator/ProcessorUnit.h"
#include "generator/Rounding.h"
#include "generator/SineCosineCorrections.h"
#include "generator/TaskCode.h"
#include "shell/state/ProgramState.h"
#include "shell/files/Windows1251.h"
#include "cli/CommandLine.h"
#include "cli/Translation.h"

namespace {

// Exit codes. verify gives 1 for a sheet that differs, and 2 when it could
// not check one.
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUnusable = 2;

void PrintLine(const std::string& line) {
  std::fputs(line.c_str(), stdout);
  std::fputc('\n', stdout);
}

// The message of a failure, with where to look when a reference file is
// missing: the option that names their folder, and the samples if installed.
std::string Explain(const std::exception& error) {
  std::string text = error.what();
  if (dynamic_cast<const MissingReferenceFile*>(&error) == nullptr) return text;
  const std::filesystem::path samples = SampleDataFolder(OwnExecutable());
  if (TargetKind(samples / kCityFileName, SystemFileSystem()) == TTargetKind::RegularFile) {
    return text + "; " + Format(_("give the folder of the four reference files with --data DIR (sample files are in %s)"),
                                ShownPath(samples).c_str());
  }
  return text + "; " + _("give the folder of the four reference files with --data DIR");
}

void PrintError(const std::exception& error) {
  std::fflush(stdout);
  std::fprintf(stderr, "quest-cli: %s\n", Explain(error).c_str());
}

struct TSheetOptions {
  std::string Data = ".";
  std::string Out = kSheetFileName;
  bool Force = false;
  bool AllowOddData = false;
  std::string Rounding{RoundingName(kDefaultRounding)};
};

void AddSheetOptions(CLI::App& command, TSheetOptions& options) {
  command.add_option("--data", options.Data, _("read the reference files massiv1.txt, massiv2.txt, massiv3.txt and gorod.txt from DIR"))
      ->type_name(_("DIR"))
      ->capture_default_str();
  command.add_option("--out", options.Out, _("write the sheet to FILE (into it, when a folder)"))
      ->type_name(_("FILE"))
      ->capture_default_str();
  command.add_flag("--force", options.Force, _("replace an existing sheet"));
  command.add_flag("--allow-odd-data", options.AllowOddData,
                   _("issue even from reference files that are plainly UTF-8 (see the check command)"));
}

// --rounding R: which FSIN and FCOS draw the variants. The families'
// roundings everywhere; this processor's own unit, to compare, only where
// asked for and the build has one.
CLI::Option* AddRoundingOption(CLI::App& command, std::string& name, bool withProcessor, const char* help) {
  std::vector<std::string> names;
  for (const TRounding r : kRoundingFamilies) names.emplace_back(RoundingName(r));
  if (withProcessor && kHasX87Unit) names.emplace_back(RoundingName(TRounding::Processor));
  return command.add_option("--rounding", name, help)
      ->type_name(_("R"))
      ->check(CLI::IsMember(names))
      ->group(kExpertGroup);
}

const char* RoundingHelp() {
  return _("which FSIN and FCOS draw the variant: amd, every sheet's (the default); intel, as Intel "
           "processors of family 6 round them, for sheets issued on such a computer in the past; x87, this "
           "processor's own unit, to compare (see the processor command)");
}

// Which family this processor's x87 unit rounds FSIN and FCOS as; exit 0 for
// a known family, 1 for none (or no unit). --name prints only its name.
int Processor(bool nameOnly) {
  const TProcessorTrial trial = TryProcessorRounding();
  if (nameOnly) {
    if (trial.Family) PrintLine(std::string(RoundingName(*trial.Family)));
    return trial.Family ? kExitOk : kExitFailed;
  }
  const std::string description = ProcessorDescription();
  if (!description.empty()) PrintLine(Format(_("processor: %s"), description.c_str()));
  if (!trial.HasUnit) {
    PrintLine(Format(_("this build has no x87 unit: every sheet is drawn in software, with the %s rounding"),
                     std::string(RoundingName(kDefaultRounding)).c_str()));
    return kExitFailed;
  }
  for (const TFamilyTrial& family : trial.Families) {
    const std::string name(RoundingName(family.Family));
    const char* madeOn = SineCosineCorrections(family.Family).MadeOn().data();
    PrintLine(family.Differ == 0
                  ? Format(_("%s (%s): all %zu values of its table as this unit gives them"), name.c_str(), madeOn,
                           family.Values)
                  : Format(_("%s (%s): %zu of %zu values of its table otherwise than this unit"), name.c_str(),
                           madeOn, family.Differ, family.Values));
  }
  if (trial.Family) {
    const std::string name(RoundingName(*trial.Family));
    PrintLine(Format(_("this x87 unit rounds FSIN and FCOS as the %s family: --rounding x87 draws the sheets of "
                       "--rounding %s"),
                     name.c_str(), name.c_str()));
    return kExitOk;
  }
  PrintLine(_("this x87 unit rounds FSIN and FCOS as no known family: a new family. Its sheets drawn with "
              "--rounding x87 may differ from every known rounding's; make its table with "
              "tools/make-sine-cosine-corrections (README.md, \"A new processor family\")"));
  return kExitFailed;
}

// Surname and code arrive in UTF-8, as the window receives them from Qt.
// --separator: ';', ',' or a tab ("tab" or "\t" as typed in a shell).
char ParseSeparator(const std::string& text) {
  if (text == ";" || text == ",") return text[0];
  if (text == "\t" || text == "\\t" || text == "tab") return '\t';
  throw CLI::ValidationError(Format(_("--separator: \"%s\" is none of ';', ',' and tab"), text.c_str()));
}

// --first-code: a batch code, 0 to 9999999, in plain decimal.
std::int32_t ParseFirstCode(const std::string& text) {
  if (!IsBatchCode(text)) {
    throw CLI::ValidationError(Format(_("--first-code: \"%s\" is not a code from 0 to 9999999"), text.c_str()));
  }
  std::int32_t code = 0;
  std::from_chars(text.data(), text.data() + text.size(), code);
  return code;
}

// A file name ending in ".pdf" in any case: issue would write a text sheet
// under it, which no PDF viewer opens. A folder of that name is a folder.
bool IsPdfName(const std::string& out) {
  std::string end = out.size() >= 4 ? out.substr(out.size() - 4) : std::string();
  for (char& c : end) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
  std::error_code error;
  return end == ".pdf" && !std::filesystem::is_directory(out, error);
}

int Issue(const TSheetOptions& options, const std::string& surnameUtf8, const std::string& codeUtf8) {
  RequireUsableReferenceFiles(options.Data, options.AllowOddData);
  TSheetRequest request;
  request.Surname = Utf8ToWindows1251(surnameUtf8);
  request.TaskCode = Utf8ToWindows1251(codeUtf8);
  request.DataFolder = options.Data;
  request.Target = SheetTarget(options.Out, SystemFileSystem());
  request.Force = options.Force;
  request.Rounding = *RoundingNamed(options.Rounding);
  TConsoleReporter reporter;
  CatchInterruptions();
  const std::string code = IssueSheet(request, SystemClock(), reporter);
  PrintLine(Format(_("%s: sheet for %s, code %s"), ShownPath(request.Target).c_str(),
                   ShownName(Windows1251ToUtf8(request.Surname)).c_str(), ShownName(Windows1251ToUtf8(code)).c_str()));
  return kExitOk;
}

// Reads one answer; false at the end of the input.
bool Ask(const std::string& prompt, std::string& answer) {
  std::fputs(prompt.c_str(), stdout);
  std::fflush(stdout);
  if (!std::getline(std::cin, answer)) return false;
  if (!answer.empty() && answer.back() == '\r') answer.pop_back();
  return true;
}

int AskAndIssue(const TSheetOptions& options) {
  std::string surname, code;
  if (!Ask(std::string(_("Surname")) + ": ", surname)) throw GroupError(_("no surname given"));
  if (!Ask(std::string(_("Task code (empty: from the clock)")) + ": ", code)) code.clear();
  return Issue(options, surname, code);
}

int Batch(const TBatchRequest& request) {
  TConsoleReporter reporter;
  TProgressBar bar(stderr, ::isatty(STDERR_FILENO) != 0, _("issuing"));
  CatchInterruptions();
  TBatchResult result;
  try {
    result = IssueBatch(request, SystemClock(), reporter,
                        [&](std::size_t done, std::size_t total) { bar.Update(done, total); });
  } catch (...) {
    bar.Finish();
    throw;
  }
  bar.Finish();
  // Said first, so that a wrong guess is seen before the codes.
  if (result.FoundColumn != 0) {
    PrintLine(Format(_("surnames from column %zu of %s, named \"%s\" in its first row (--column chooses another)"),
                     result.FoundColumn, ShownPath(request.Roster).c_str(), ShownName(result.FoundHeader).c_str()));
  }
  if (!result.Reissued && result.RecoveredSheets.empty()) {
    PrintLine(Format(ngettext("%zu sheet in %s, code %s to %s", "%zu sheets in %s, codes %s to %s", result.Sheets),
                     result.Sheets, ShownPath(request.OutFolder).c_str(), result.FirstCode.c_str(), result.LastCode.c_str()));
  } else if (!result.Reissued) {
    // Codes read back from sheets already there are named with their
    // files: a student may have put one there.
    std::vector<std::string> codes, files;
    for (const auto& [file, code] : result.RecoveredSheets) {
      files.push_back(ShownName(file));
      codes.push_back(code);
    }
    std::string given;
    if (result.New > 0) {
      given = Format(_("%s to %s"), result.FirstCode.c_str(), result.LastCode.c_str()) + _(" and ");
    }
    given += Format(ngettext("%s read back from %zu sheet already in the folder: %s",
                             "%s read back from %zu sheets already in the folder: %s", files.size()),
                    ShortList(codes).c_str(), files.size(), ShortList(files).c_str());
    PrintLine(Format(ngettext("%zu sheet in %s, code %s", "%zu sheets in %s, codes %s", result.Sheets), result.Sheets,
                     ShownPath(request.OutFolder).c_str(), given.c_str()));
  } else {
    PrintLine(Format(ngettext("%zu sheet in %s, reissued by its register", "%zu sheets in %s, reissued by their register",
                              result.Sheets),
                     result.Sheets, ShownPath(request.OutFolder).c_str()));
    const auto part = [](std::size_t n, const std::string& text) {
      if (n > 0) PrintLine("  " + text);
    };
    part(result.Kept, Format(ngettext("%zu was there as its code gives it", "%zu were there as their codes give them",
                                      result.Kept),
                             result.Kept));
    part(result.Written, Format(ngettext("%zu was missing and is written again with its code",
                                         "%zu were missing and are written again with their codes", result.Written),
                                result.Written));
    part(result.Rewritten, Format(ngettext("%zu differed and is written again with its code",
                                           "%zu differed and are written again with their codes", result.Rewritten),
                                  result.Rewritten));
    part(result.Renamed, Format(ngettext("%zu renamed to its new place in the list", "%zu renamed to their new places in the list",
                                         result.Renamed),
                                result.Renamed));
    const std::size_t removed = result.Respelled - result.RespelledWithoutOld - result.RespelledOldLeft;
    part(removed, Format(ngettext("%zu written again with the corrected surname, the old file removed",
                                  "%zu written again with the corrected surnames, the old files removed", removed),
                         removed));
    part(result.RespelledWithoutOld,
         Format(ngettext("%zu written again with the corrected surname; there was no old file to remove",
                         "%zu written again with the corrected surnames; there were no old files to remove",
                         result.RespelledWithoutOld),
                result.RespelledWithoutOld));
    part(result.RespelledOldLeft,
         Format(ngettext("%zu written again with the corrected surname; the old file is still there (see above)",
                         "%zu written again with the corrected surnames; the old files are still there (see above)",
                         result.RespelledOldLeft),
                result.RespelledOldLeft));
    part(result.New, Format(ngettext("%zu new student, code %s to %s", "%zu new students, codes %s to %s", result.New),
                            result.New, result.FirstCode.c_str(), result.LastCode.c_str()));
  }
  PrintLine(Format(_("register %s, checksums of the reference files %s"), ShownPath(result.RegisterPath).c_str(),
                   ShownPath(result.ListingPath).c_str()));
  PrintLine(Format(_("reference files in %s: SHA-256 %s"), ShownPath(request.DataFolder).c_str(),
                   result.Fingerprint.c_str()));
  if (request.Pdf) PrintLine(Format(_("PDF %s"), ShownPath(result.PdfPath).c_str()));
  return kExitOk;
}

// The register the sheets are held to: the teacher's alone, the one named
// with --register, or else the current folder's. One that cannot be read is
// an error, never a check quietly left out. None when neither is there.
std::optional<TRegister> TeachersRegister(const std::string& registerFile, const std::string& data,
                                          std::string_view listing) {
  std::filesystem::path path = registerFile;
  if (path.empty()) {
    if (TargetKind(kRegisterFileName, SystemFileSystem()) == TTargetKind::Missing) return std::nullopt;
    path = kRegisterFileName;
  }
  std::optional<TRegister> reg;
  try {
    reg = ReadRegister(path);
  } catch (const GroupError& failure) {
    if (!registerFile.empty()) throw;
    throw GroupError(Format(_("%s (a register.csv in the current folder is taken for the teacher's register; "
                              "--register names another)"),
                            failure.what()));
  }
  if (registerFile.empty()) {
    PrintLine(Format(_("register %s, in the current folder: the surnames and codes are checked against it "
                       "(--register names another)"),
                     ShownPath(path).c_str()));
  }
  if (const std::optional<std::string> changed = ChangedSinceRegister(path, listing)) {
    TConsoleReporter().Warning(Format(_("the reference files in %s are not those of %s (%s changed): a sheet "
                                        "may differ for that reason alone"),
                                      ShownPath(data).c_str(), ShownPath(path).c_str(), changed->c_str()));
  }
  return reg;
}

// The sheets named, a folder standing for the sheets it holds, each folder
// told of with how many it holds.
std::vector<std::filesystem::path> SheetsNamed(const std::vector<std::string>& arguments) {
  std::vector<std::filesystem::path> sheets;
  for (const std::string& argument : arguments) {
    std::error_code error;
    if (!std::filesystem::is_directory(argument, error)) {
      sheets.emplace_back(argument);
      continue;
    }
    std::vector<std::filesystem::path> inFolder = SheetsInFolder(argument);
    PrintLine(Format(ngettext("%s: a folder, its %zu file named *.txt is checked (not those in folders within it)",
                              "%s: a folder, its %zu files named *.txt are checked in the order of their names (not "
                              "those in folders within it)",
                              inFolder.size()),
                     ShownPath(argument).c_str(), inFolder.size()));
    // An empty folder gets a verdict of its own: nothing in it was checked.
    if (inFolder.empty()) sheets.emplace_back(argument);
    sheets.insert(sheets.end(), std::make_move_iterator(inFolder.begin()), std::make_move_iterator(inFolder.end()));
  }
  return sheets;
}

int Verify(const std::vector<std::string>& arguments, const std::string& data, const std::string& registerFile,
           std::optional<TRounding> rounding) {
  try {
    RequireUsableReferenceFiles(data, true);
    // Every sheet is drawn again from the bytes the listing sums.
    TReferenceFilesInMemory references(data, SystemFileSystem());
    const std::string& listing = references.Listing();
    PrintLine(Format(_("reference files in %s: SHA-256 %s"), ShownPath(data).c_str(), TextSha256(listing).c_str()));
    const std::optional<TRegister> reg = TeachersRegister(registerFile, data, listing);
    const std::vector<std::filesystem::path> sheets = SheetsNamed(arguments);
    // What lies among the handed-in sheets came from the students: a
    // register there is told of once, never used.
    std::set<std::filesystem::path> foldersLookedAt;
    std::set<std::string> seen;
    int exitCode = kExitOk;
    std::size_t matched = 0, differed = 0, notSheets = 0, unread = 0;
    for (const std::filesystem::path& sheet : sheets) {
      if (!reg && foldersLookedAt.insert(sheet.parent_path()).second) {
        if (const std::optional<std::filesystem::path> beside = RegisterBeside(sheet)) {
          const std::string shown = ShownPath(*beside);
          TConsoleReporter().Warning(Format(_("%s lies among the handed-in sheets and is not used: a student may "
                                              "have put it there; if it is your register, name it: --register %s"),
                                            shown.c_str(), shown.c_str()));
        }
      }
      const TSheetCheck check = VerifySheet(sheet, data, SystemClock(), reg ? &*reg : nullptr, rounding, seen,
                                            references);
      std::fputs(FormatCheck(sheet, check).c_str(), stdout);
      switch (check.Status) {
        case TCheckStatus::Matches: ++matched; break;
        case TCheckStatus::Differs: ++differed; break;
        case TCheckStatus::Unreadable: ++(check.NotASheet ? notSheets : unread); break;
      }
      if (check.Status == TCheckStatus::Unreadable) exitCode = kExitUnusable;
      if (check.Status == TCheckStatus::Differs && exitCode == kExitOk) exitCode = kExitFailed;
    }
    if (reg) {
      // Who handed nothing in, over every sheet checked: for the teacher's
      // list, not a failure. One a line, so that a long list can be read and
      // ticked off.
      const std::vector<const TRegisterRow*> absent = AbsentStudents(*reg, seen);
      if (!absent.empty()) {
        PrintLine(Format(ngettext("%zu student of the register %s has no sheet among these:",
                                  "%zu students of the register %s have no sheet among these:", absent.size()),
                         absent.size(), ShownPath(registerFile.empty() ? kRegisterFileName : registerFile).c_str()));
        for (const TRegisterRow* row : absent) {
          PrintLine("  " + Format(_("%s, line %zu"), ShownName(row->SurnameUtf8).c_str(), row->LineNumber));
        }
      }
    }
    // After many verdicts, the count the teacher is after.
    if (sheets.size() > 1) {
      std::string summary = Format(ngettext("%zu of %zu matches", "%zu of %zu match", matched), matched, sheets.size());
      const auto part = [&](std::size_t count, const std::string& text) {
        if (count > 0) summary += ", " + text;
      };
      part(differed, Format(ngettext("%zu differs", "%zu differ", differed), differed));
      part(notSheets, Format(ngettext("%zu is not a task sheet", "%zu are not task sheets", notSheets), notSheets));
      part(unread, Format(ngettext("%zu could not be read", "%zu could not be read", unread), unread));
      PrintLine(summary);
    }
    return exitCode;
  } catch (const GroupError& error) {
    PrintError(error);
    return kExitUnusable;
  }
}

// Exit 2 when a file was refused, as verify does for a sheet it cannot check.
int Print(const TPrintRequest& request) {
  CatchInterruptions();
  const TPrintResult result = PrintSheets(request);
  for (const TPrintNotice& notice : result.Notices) {
    const std::string text = notice.Refused ? notice.Text : Format(_("warning: %s"), notice.Text.c_str());
    std::fprintf(stderr, "quest-cli: %s\n", text.c_str());
  }
  if (result.Pages > 0) {
    PrintLine(Format(ngettext("%s: %zu page", "%s: %zu pages", result.Pages), ShownPath(request.Out).c_str(),
                     result.Pages));
  } else {
    std::fprintf(stderr, "quest-cli: %s\n",
                 Format(result.AnyRefused && request.Strict ? _("%s: not written, a file was refused (--strict)")
                                                            : _("%s: not written, no sheet to print"),
                        ShownPath(request.Out).c_str())
                     .c_str());
  }
  return result.AnyRefused ? kExitUnusable : kExitOk;
}

// Reports what the window will make of each reference file; exit 1 when a
// file is missing or is not as the window expects.
int Check(const std::string& data, bool listEntries) {
  int exitCode = kExitOk;
  std::size_t warnings = 0;
  for (const TReferenceFileLayout& layout : kReferenceFileLayouts) {
    try {
      const TReferenceFileReport report = CheckReferenceFile(data, layout);
      std::fputs(FormatReferenceReport(report, listEntries).c_str(), stdout);
      for (const TReferenceFinding& finding : report.Findings) warnings += finding.Warning ? 1 : 0;
    } catch (const GroupError& error) {
      PrintError(error);
      exitCode = kExitFailed;
    }
  }
  if (warnings > 0) {
    PrintLine(Format(ngettext("%zu warning: the window will not read the files as they were probably meant",
                              "%zu warnings: the window will not read the files as they were probably meant",
                              warnings),
                     warnings));
    exitCode = kExitFailed;
  } else if (exitCode == kExitOk) {
    PrintLine(_("the reference files are as the window expects"));
  }
  return exitCode;
}

}  // namespace

int main(int argc, char** argv) {
  OpenStandardDescriptors();
  std::atexit(CloseStandardOutput);
  StartTranslation();
  CLI::App app{_("Issues task sheets, one or a whole group's, and checks sheets against their codes. "
                 "A sheet is byte for byte the one the window program writes for the same surname, "
                 "code and reference files."),
               "quest-cli"};
  // Set before the commands are added: they take both over from the program.
  // TRANSLATORS: completes "Report bugs to: %s"; the section's name is the
  // one the README's part in the language gives it.
  app.formatter(std::make_shared<TGnuFormatter>(
      Format(_("the quest authors, as the section \"Reporting a problem\" of %s says"), QUEST_INSTALLED_README)));
  app.failure_message(ParseFailureText);
  app.set_help_flag("-h,--help", _("show this help and exit"));
  app.set_help_all_flag("--help-all", _("show the help of every command and exit"));
  bool version = false;
  app.add_flag("--version", version, _("show the version and exit"));
  app.require_subcommand(0, 1);

  TSheetOptions sheetOptions;
  std::string surname, code;
  CLI::App* issue = app.add_subcommand("issue", _("write one student's task sheet"));
  issue->add_option("--surname", surname, _("give the student's surname (UTF-8)"))->type_name(_("S"))->required();
  issue->add_option("--code", code, _("give the task code; without one, it comes from the clock"))
      ->type_name(_("C"));
  AddSheetOptions(*issue, sheetOptions);
  issue->footer(_("Exit codes: 0 done; 1 failed; 2 wrong usage."));
  AddRoundingOption(*issue, sheetOptions.Rounding, true, RoundingHelp())->capture_default_str();

  CLI::App* ask = app.add_subcommand("ask", _("ask for the surname and the code, then write the sheet"));
  AddSheetOptions(*ask, sheetOptions);
  AddRoundingOption(*ask, sheetOptions.Rounding, true, RoundingHelp())->capture_default_str();
  ask->footer(_("Exit codes: 0 done; 1 failed or no answer; 2 wrong usage."));

  TBatchRequest batchRequest;
  std::string roster, batchData = ".", batchOut, firstCode;
  CLI::App* batch = app.add_subcommand(
      "batch", _("issue one sheet per student of a roster, each with its own code, and register.csv"));
  batch->add_option("roster", roster,
                    _("read the surnames from this file: one a line, or a spreadsheet's CSV or TSV export; UTF-8 or "
                      "Windows-1251"))
      ->type_name(_("ROSTER"))
      ->required();
  batch->add_option("--column", batchRequest.RosterColumn,
                    _("take the surnames from this column of an export, by number from 1 or by the name in its "
                      "first row; the other columns go into the register (default: the column its first row "
                      "names Фамилия, Surname, Last name, else ФИО, Full name, else Name, Student)"))
      ->type_name(_("COLUMN"));
  batch->add_option("--data", batchData, _("read the four reference files from DIR"))
      ->type_name(_("DIR"))
      ->capture_default_str();
  batch->add_option("--out", batchOut, _("write the sheets and the register into DIR (default: named after the roster)"))
      ->type_name(_("DIR"));
  batch->add_option("--first-code", firstCode, _("give the first new student this code (default: from the clock)"))
      ->type_name("N");
  batch->add_flag("--force", batchRequest.Force,
                  _("write again sheets that differ from what their registered codes give, and replace files the "
                    "register does not know; codes never change"));
  batch->add_flag("--renumber", batchRequest.Renumber,
                  _("match the register's students by surname, not by line: after lines were added, removed or "
                    "moved in the roster"));
  batch->add_flag("--respell", batchRequest.Respell,
                  _("a line whose surname's spelling was corrected is the same student: the code stays, the sheet "
                    "is written again with the new spelling under its new name, the old file is removed and the "
                    "register's row corrected"));
  std::string separator;
  batch->add_option("--separator", separator,
                    _("separate the register's fields with ';', ',' or tab (default: ';' where numbers are written "
                      "with a decimal comma, as in Russian, else ',': what the spreadsheet there expects)"))
      ->type_name(_("SEP"));
  bool batchPdf = false;
  batch->add_flag("--pdf", batchPdf, _("write sheets.pdf too, every sheet on a page of its own, as print makes it"));
  std::string batchRounding;
  AddRoundingOption(*batch, batchRounding, false,
                    _("which FSIN and FCOS draw the new students' sheets: amd (the default) or intel; the "
                      "register records any but amd, and a reissue keeps each student's"));
  batch->add_flag("--allow-odd-data", batchRequest.AllowOddData,
                  _("issue even from reference files that are plainly UTF-8 (see the check command)"));
  batch->footer(_("Student k of the roster (from 0) gets the code first + k, after 9999999 comes 0. Into a folder "
                  "that holds a register, a batch reissues: every student keeps the registered code, only new "
                  "students get codes, and a line whose surname changed is refused, listing every such line and what "
                  "--renumber would do: --respell for a corrected spelling, --renumber after lines were added, "
                  "removed or moved. Exit codes: 0 done; 1 failed; 2 wrong usage."));

  std::vector<std::string> sheets;
  std::string verifyData = ".";
  CLI::App* verify = app.add_subcommand("verify", _("check sheets against the codes printed on them"));
  verify->add_option("sheets", sheets, _("check these task sheets; a folder stands for its files named *.txt"))
      ->type_name(_("SHEET"))
      ->required();
  verify->add_option("--data", verifyData, _("read the four reference files from DIR"))
      ->type_name(_("DIR"))
      ->capture_default_str();
  std::string verifyRegister;
  verify->add_option("--register", verifyRegister,
                     _("also check that the register holds each sheet's surname and code, and name the sheets it "
                       "does not hold (default: register.csv in the current folder, when there is one; never one "
                       "that lies among the sheets, which may be a student's)"))
      ->type_name(_("FILE"));
  std::string verifyRounding;
  AddRoundingOption(*verify, verifyRounding, true,
                    _("compare with this rounding only (default: amd, then intel for a sheet amd does not give; "
                      "with --register, each student's as the register gives it)"));
  verify->footer(_("A sheet re-saved as UTF-8 or UTF-16 or with LF line ends is compared by its text, and the "
                   "report says so. Exit codes: 0 all match; 1 a sheet differs or disagrees with the register; 2 a sheet could "
                   "not be checked."));

  TPrintRequest printRequest;
  std::vector<std::string> printed;
  std::string printOut;
  CLI::App* print =
      app.add_subcommand("print", _("print sheets into a PDF, one A4 page each, with the plan of the networks"));
  print->add_option("sheets", printed, _("print these task sheets, Windows-1251 or re-saved as UTF-8"))
      ->type_name(_("SHEET"))
      ->required();
  print->add_option("--out", printOut, _("write the PDF to this file"))->type_name(_("FILE.pdf"))->required();
  print->add_flag("--force", printRequest.Force, _("replace an existing PDF"));
  print->add_flag("--strict", printRequest.Strict, _("write nothing when a file is not a task sheet"));
  print->footer(_("Exit codes: 0 done; 1 failed; 2 a file is not a task sheet (the others are printed unless --strict)."));
  std::string checkData = ".";
  bool listEntries = false;
  CLI::App* check = app.add_subcommand("check", _("tell how quest will read the reference files"));
  check->add_option("--data", checkData, _("read the four reference files from DIR"))
      ->type_name(_("DIR"))
      ->capture_default_str();
  check->add_flag("--entries", listEntries, _("list every entry as the sheet would print it"));
  check->footer(_("Reports, with line numbers, the entries read and the defaults that stand in for missing "
                  "ones, entries cut at their width, files that look like UTF-8 or lack CR LF line ends, a "
                  "byte 26 before the end, and entries that print otherwise than the file holds them (the "
                  "\"0\" rules). Exit codes: 0 the files are as the window expects; 1 a warning, or a file "
                  "is missing."));

  TSurveyOptions surveyOptions;
  CLI::App* survey = app.add_subcommand(
      "survey", _("draw the variant of every seed of a range: the listing's SHA-256 and a report"));
  survey->group(kExpertGroup);
  survey->add_option("--from", surveyOptions.From, _("the first seed"))->type_name("N")->capture_default_str();
  survey->add_option("--to", surveyOptions.To, _("the last seed"))->type_name("N")->capture_default_str();
  survey->add_option("--jobs", surveyOptions.Jobs, _("threads (default: one per core)"))->type_name("N");
  survey->add_option("--list", surveyOptions.List, _("write the listing (CSV) to FILE, - for standard output"))
      ->type_name(_("FILE"));
  survey->add_option("--plots", surveyOptions.Plots, _("write one SVG picture per field into DIR"))
      ->type_name(_("DIR"));
  survey->add_option("--data", surveyOptions.Data, _("name the cities in the pictures from gorod.txt in DIR"))
      ->type_name(_("DIR"));
  survey->add_flag("--force", surveyOptions.Force, _("replace an existing listing and pictures"));
  std::string surveyRounding{RoundingName(kDefaultRounding)};
  AddRoundingOption(*survey, surveyRounding, true, RoundingHelp())->capture_default_str();
  survey->footer(_("The default range is every seed a typed code can give, -999999 (\"-999999\") to "
                   "16777215 (\"$FFFFFF\"). The report goes to standard output, or to standard error "
                   "when the listing does. Exit codes: 0 done; 1 failed; 2 wrong usage, nothing written."));
  bool processorName = false;
  CLI::App* processor = app.add_subcommand(
      "processor", _("tell which rounding family this processor's x87 unit rounds FSIN and FCOS as"));
  processor->group(kExpertGroup);
  processor->add_flag("--name", processorName, _("print only the family's name (nothing for none)"));
  processor->footer(_("Tries every value of the known families' tables on this processor's unit. Exit codes: 0 "
                      "a known family; 1 no known family, or no x87 unit; 2 wrong usage."));
  // After the commands, which would take it over otherwise.
  app.footer(_("Exit codes: 0 done; 1 failed (verify: a sheet differs); 2 wrong usage "
               "(verify: a sheet could not be checked)."));

  try {
    app.parse(argc, argv);
    if (version) {
      std::fputs(VersionText(QUEST_VERSION).c_str(), stdout);
      return kExitOk;
    }
    if (app.get_subcommands().empty()) throw CLI::RequiredError("A subcommand");
    if ((*issue || *ask) && IsPdfName(sheetOptions.Out)) {
      // TRANSLATORS: %s is the file name given with --out.
      throw CLI::ValidationError(Format(_("--out %s: a task sheet is a text file, not a PDF; write the sheet to a "
                                          ".txt file, then make its PDF with: quest-cli print SHEET --out %s"),
                                        ShownName(sheetOptions.Out).c_str(), ShownName(sheetOptions.Out).c_str()));
    }
    if (*batch && !firstCode.empty()) batchRequest.FirstCode = ParseFirstCode(firstCode);
    if (*batch) {
      // Refused before the roster is read: it is the command line that is wrong.
      const std::string& column = batchRequest.RosterColumn;
      if (!column.empty() && column.find_first_not_of('0') == std::string::npos) {
        throw CLI::ValidationError(ColumnFromZero(column));
      }
      batchRequest.SeparatorGiven = !separator.empty();
      batchRequest.Separator = separator.empty() ? (LocaleHasDecimalComma() ? ';' : ',') : ParseSeparator(separator);
    }
  } catch (const CLI::ParseError& error) {
    return app.exit(error) == 0 ? kExitOk : kExitUnusable;
  }

  try {
    if (*issue) return Issue(sheetOptions, surname, code);
    if (*ask) return AskAndIssue(sheetOptions);
    if (*survey) {
      surveyOptions.Rounding = *RoundingNamed(surveyRounding);
      RunSurveyCommand(surveyOptions, stdout, stderr, ::isatty(STDERR_FILENO) != 0);
      return kExitOk;
    }
    if (*batch) {
      batchRequest.Roster = roster;
      batchRequest.DataFolder = batchData;
      batchRequest.OutFolder = batchOut.empty() ? DefaultOutFolder(roster) : std::filesystem::path(batchOut);
      if (!batchRounding.empty()) batchRequest.Rounding = RoundingNamed(batchRounding);
      if (batchPdf) batchRequest.Pdf = WriteBatchPdf;
      return Batch(batchRequest);
    }
    if (*print) {
      printRequest.Sheets.assign(printed.begin(), printed.end());
      printRequest.Out = printOut;
      return Print(printRequest);
    }
    if (*check) return Check(checkData, listEntries);
    if (*processor) return Processor(processorName);
    return Verify(sheets, verifyData, verifyRegister, RoundingNamed(verifyRounding));
  } catch (const GroupUsageError& error) {
    PrintError(error);
    return kExitUnusable;
  } catch (const std::exception& error) {
    PrintError(error);
    EndIfInterrupted();
    return kExitFailed;
  }
}
