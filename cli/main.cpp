// quest-cli: the window program's core on the command line, for issuing
// sheets to a whole group and checking handed-in sheets against their codes.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

#include "cli/Batch.h"
#include "cli/CliError.h"
#include "cli/ConsoleReporter.h"
#include "cli/Fingerprint.h"
#include "cli/Interruption.h"
#include "cli/Print.h"
#include "cli/ProgressBar.h"
#include "cli/SheetCheck.h"
#include "cli/SheetIssuer.h"
#include "cli/StandardStreams.h"
#include "cli/SurveyCommand.h"
#include "generator/GeneratorChoice.h"
#include "generator/TaskCode.h"
#include "shell/state/ProgramState.h"
#include "shell/files/Windows1251.h"

namespace {

// Exit codes. verify gives 1 for a sheet that differs, and 2 when it could
// not check one.
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUnusable = 2;

// The generators a user can name: the portable one everywhere, the x87 one
// where the build has the unit.
std::map<std::string, TGeneratorChoice> GeneratorNames() {
  std::map<std::string, TGeneratorChoice> names{{"portable", TGeneratorChoice::Portable}};
  if (kHasX87Generator) names.emplace("x87", TGeneratorChoice::X87);
  return names;
}

std::string GeneratorName(TGeneratorChoice generator) {
  return generator == TGeneratorChoice::X87 ? "x87" : "portable";
}

struct TSheetOptions {
  std::string Data = ".";
  std::string Out = kSheetFileName;
  bool Force = false;
  std::string Generator = GeneratorName(kBuildGenerator);
};

void AddSheetOptions(CLI::App& command, TSheetOptions& options) {
  command.add_option("--data", options.Data, "folder of massiv1.txt, massiv2.txt, massiv3.txt, gorod.txt")
      ->type_name("DIR")
      ->capture_default_str();
  command.add_option("--out", options.Out, "the sheet to write (into it, when a folder)")
      ->type_name("FILE")
      ->capture_default_str();
  command.add_flag("--force", options.Force, "replace an existing sheet");
}

// --generator G for issue: which generator draws, by default the window's.
void AddGeneratorOption(CLI::App& command, std::string& name) {
  std::vector<std::string> names;
  for (const auto& entry : GeneratorNames()) names.push_back(entry.first);
  command.add_option("--generator", name,
                     "x87: the x87 unit's FSIN and FCOS, as the window on x86; "
                     "portable: the same in software, as on other processors")
      ->type_name("G")
      ->check(CLI::IsMember(names))
      ->capture_default_str();
}

// Surname and code arrive in UTF-8, as the window receives them from Qt.
int Issue(const TSheetOptions& options, const std::string& surnameUtf8, const std::string& codeUtf8) {
  TSheetRequest request;
  request.Surname = Utf8ToWindows1251(surnameUtf8);
  request.TaskCode = Utf8ToWindows1251(codeUtf8);
  request.DataFolder = options.Data;
  request.Target = SheetTarget(options.Out, SystemFileSystem());
  request.Force = options.Force;
  request.Generator = GeneratorNames().at(options.Generator);
  TConsoleReporter reporter;
  CatchInterruptions();
  const std::string code = IssueSheet(request, SystemClock(), reporter);
  std::printf("%s: sheet for %s, code %s\n", request.Target.c_str(),
              Windows1251ToUtf8(request.Surname).c_str(), Windows1251ToUtf8(code).c_str());
  return kExitOk;
}

// Reads one answer; false at the end of the input.
bool Ask(const char* prompt, std::string& answer) {
  std::fputs(prompt, stdout);
  std::fflush(stdout);
  if (!std::getline(std::cin, answer)) return false;
  if (!answer.empty() && answer.back() == '\r') answer.pop_back();
  return true;
}

int AskAndIssue(const TSheetOptions& options) {
  std::string surname, code;
  if (!Ask("Фамилия: ", surname)) throw CliError("no surname given");
  if (!Ask("Шифр задания (пусто: по часам): ", code)) code.clear();
  return Issue(options, surname, code);
}

int Batch(const TBatchRequest& request) {
  TConsoleReporter reporter;
  TProgressBar bar(stderr, ::isatty(STDERR_FILENO) != 0, "issuing");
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
  std::printf("%zu sheets in %s, codes %s to %s\nregister %s\nreference files in %s: SHA-256 %s\n",
              result.Sheets, request.OutFolder.c_str(), result.FirstCode.c_str(),
              result.LastCode.c_str(), result.RegisterPath.c_str(), request.DataFolder.c_str(),
              result.Fingerprint.c_str());
  if (request.Pdf) std::printf("PDF %s\n", result.PdfPath.c_str());
  return kExitOk;
}

int Verify(const std::vector<std::string>& sheets, const std::string& data) {
  try {
    std::printf("reference files in %s: SHA-256 %s\n", data.c_str(), ReferenceFingerprint(data).c_str());
    int exitCode = kExitOk;
    for (const std::string& sheet : sheets) {
      const TSheetCheck check = CheckSheet(sheet, data, SystemClock());
      std::fputs(FormatCheck(sheet, check).c_str(), stdout);
      if (check.Status == TCheckStatus::Unreadable) exitCode = kExitUnusable;
      if (check.Status == TCheckStatus::Differs && exitCode == kExitOk) exitCode = kExitFailed;
    }
    return exitCode;
  } catch (const CliError& error) {
    std::fflush(stdout);
    std::fprintf(stderr, "quest-cli: %s\n", error.what());
    return kExitUnusable;
  }
}

// Exit 2 when a file was refused, as verify does for a sheet it cannot check.
int Print(const TPrintRequest& request) {
  const TPrintResult result = PrintSheets(request);
  for (const TPrintNotice& notice : result.Notices) {
    std::fprintf(stderr, "quest-cli: %s%s\n", notice.Refused ? "" : "warning: ", notice.Text.c_str());
  }
  if (result.Pages > 0) {
    std::printf("%s: %zu %s\n", request.Out.c_str(), result.Pages, result.Pages == 1 ? "page" : "pages");
  } else {
    std::fprintf(stderr, "quest-cli: %s: not written, %s\n", request.Out.c_str(),
                 result.AnyRefused && request.Strict ? "a file was refused (--strict)" : "no sheet to print");
  }
  return result.AnyRefused ? kExitUnusable : kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
  OpenStandardDescriptors();
  std::atexit(CloseStandardOutput);
  CLI::App app{"quest-cli: issues task sheets, one or a whole group's, and checks sheets "
               "against their codes. A sheet is byte for byte the one the window program "
               "writes for the same surname, code and reference files.",
               "quest-cli"};
  app.require_subcommand(1);
  app.footer("Exit codes: 0 done; 1 failed (verify: a sheet differs); 2 wrong usage "
             "(verify: a sheet could not be checked).");

  TSheetOptions sheetOptions;
  std::string surname, code;
  CLI::App* issue = app.add_subcommand("issue", "write one sheet, as the window writes it");
  issue->add_option("--surname", surname, "the student's surname (UTF-8)")->type_name("S")->required();
  issue->add_option("--code", code, "the task code; the clock's, as in the window, when empty")
      ->type_name("C");
  AddSheetOptions(*issue, sheetOptions);
  AddGeneratorOption(*issue, sheetOptions.Generator);

  CLI::App* ask = app.add_subcommand("ask", "ask for the surname and the code, then write the sheet");
  AddSheetOptions(*ask, sheetOptions);

  TBatchRequest batchRequest;
  std::string roster, batchData = ".", batchOut;
  std::int32_t firstCode = -1;
  CLI::App* batch = app.add_subcommand(
      "batch", "one sheet per student of a roster, each with its own code, and register.csv");
  batch->add_option("roster", roster, "surnames, one a line, UTF-8 or Windows-1251")
      ->type_name("ROSTER")
      ->required();
  batch->add_option("--data", batchData, "folder of the four reference files")
      ->type_name("DIR")
      ->capture_default_str();
  batch->add_option("--out", batchOut, "folder for the sheets and the register (default: the roster's name)")
      ->type_name("DIR");
  batch->add_option("--first-code", firstCode, "the first student's code (default: from the clock)")
      ->type_name("N")
      ->check(CLI::Range(0, kCodeLimit - 1));
  batch->add_flag("--force", batchRequest.Force, "replace the sheets and register of an earlier batch");
  batch->add_flag("--pdf", batchRequest.Pdf, "also sheets.pdf, every sheet on a page of its own, as print makes it");
  batch->footer("Student k of the roster (from 0) gets the code first + k, after 9999999 comes 0.");

  std::vector<std::string> sheets;
  std::string verifyData = ".";
  CLI::App* verify = app.add_subcommand("verify", "check sheets against the codes printed on them");
  verify->add_option("sheets", sheets, "task sheets to check")->type_name("SHEET")->required();
  verify->add_option("--data", verifyData, "folder of the four reference files")
      ->type_name("DIR")
      ->capture_default_str();
  verify->footer("Exit codes: 0 all match; 1 a sheet differs; 2 a sheet could not be checked.");

  TPrintRequest printRequest;
  std::vector<std::string> printed;
  std::string printOut;
  CLI::App* print = app.add_subcommand("print", "a PDF of sheets, one A4 page each, with the plan of the networks");
  print->add_option("sheets", printed, "task sheets, Windows-1251 or re-saved as UTF-8")->type_name("SHEET")->required();
  print->add_option("--out", printOut, "the PDF to write")->type_name("FILE.pdf")->required();
  print->add_flag("--force", printRequest.Force, "replace an existing PDF");
  print->add_flag("--strict", printRequest.Strict, "write nothing when a file is not a task sheet");
  print->footer("Exit codes: 0 done; 1 failed; 2 a file is not a task sheet (the others are printed unless --strict).");

  TSurveyOptions surveyOptions;
  CLI::App* survey = app.add_subcommand(
      "survey", "draw the variant of every seed of a range: the listing's SHA-256 and a report");
  survey->add_option("--from", surveyOptions.From, "the first seed")->type_name("N")->capture_default_str();
  survey->add_option("--to", surveyOptions.To, "the last seed")->type_name("N")->capture_default_str();
  survey->add_option("--jobs", surveyOptions.Jobs, "threads (default: one per core)")->type_name("N");
  survey->add_option("--list", surveyOptions.List, "write the listing (CSV) to FILE, - for standard output")
      ->type_name("FILE");
  survey->add_option("--plots", surveyOptions.Plots, "write one SVG picture per field into DIR")
      ->type_name("DIR");
  survey->add_flag("--force", surveyOptions.Force, "replace an existing listing and pictures");
  std::map<std::string, TSurveyGenerator> generators{{"portable", TSurveyGenerator::Portable}};
  if (kHasX87Generator) {
    generators.emplace("x87", TSurveyGenerator::X87);
    generators.emplace("x87-literal", TSurveyGenerator::X87Literal);
  }
  std::vector<std::string> generatorNames;
  for (const auto& entry : generators) generatorNames.push_back(entry.first);
  std::string generator = kHasX87Generator ? "x87" : "portable";
  survey->add_option("--generator", generator,
                     "x87: one FSINCOS per step; x87-literal: the window's own steps, slower; "
                     "portable: the same in software, as on processors without the x87 unit")
      ->type_name("G")
      ->check(CLI::IsMember(generatorNames))
      ->capture_default_str();
  survey->footer("The default range is every seed a typed code can give, -999999 (\"-999999\") to "
                 "16777215 (\"$FFFFFF\"). The report goes to standard output, or to standard error "
                 "when the listing does. Exit codes: 0 done; 1 failed; 2 wrong usage, nothing written.");

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    return app.exit(error) == 0 ? kExitOk : kExitUnusable;
  }

  try {
    if (*issue) return Issue(sheetOptions, surname, code);
    if (*ask) return AskAndIssue(sheetOptions);
    if (*survey) {
      surveyOptions.Generator = generators.at(generator);
      RunSurveyCommand(surveyOptions, stdout, stderr, ::isatty(STDERR_FILENO) != 0);
      return kExitOk;
    }
    if (*batch) {
      batchRequest.Roster = roster;
      batchRequest.DataFolder = batchData;
      batchRequest.OutFolder = batchOut.empty() ? DefaultOutFolder(roster) : std::filesystem::path(batchOut);
      if (firstCode >= 0) batchRequest.FirstCode = firstCode;
      return Batch(batchRequest);
    }
    if (*print) {
      printRequest.Sheets.assign(printed.begin(), printed.end());
      printRequest.Out = printOut;
      return Print(printRequest);
    }
    return Verify(sheets, verifyData);
  } catch (const CliUsageError& error) {
    std::fflush(stdout);
    std::fprintf(stderr, "quest-cli: %s\n", error.what());
    return kExitUnusable;
  } catch (const std::exception& error) {
    std::fflush(stdout);
    std::fprintf(stderr, "quest-cli: %s\n", error.what());
    EndIfInterrupted();
    return kExitFailed;
  }
}
