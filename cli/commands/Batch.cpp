// batch: a sheet for every student of a roster, with the register of who got
// which code, or a reissue by that register.
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "cli/ConsoleReporter.h"
#include "cli/Options.h"
#include "cli/Output.h"
#include "cli/Print.h"
#include "cli/ProgressBar.h"
#include "cli/Signals.h"
#include "cli/commands/Command.h"
#include "generator/Clock.h"
#include "group/Batch.h"
#include "group/BatchOptions.h"
#include "group/Roster.h"
#include "common/ShownText.h"
#include "cli/Translation.h"

namespace {

// Turns the command line of a batch into a TBatchRequest, has IssueBatch carry it out behind a
// progress bar, and words its TBatchResult for the teacher. AddBatchCommand makes one
// TBatchValues, which CLI11 fills while parsing and both returned functions share. The request is
// completed in two steps: CheckOptions applies the batch options to it, then Run adds the paths,
// the rounding and the PDF writer, so the check has to come first. Batch issues before it prints,
// and its report has three forms: a plain issue, an issue with codes read back from sheets, and a
// reissue by the register.
struct TBatchValues {
  TBatchRequest Request;
  TBatchOptions Options;
  std::string Roster, Data = ".", Out, Rounding;
  bool Pdf = false;
};

// The options checked before the roster is read: it is the command line
// that is wrong.
void CheckOptions(TBatchValues& values) {
  // ',' in every locale, so that a register's bytes never depend on it;
  // --separator ';' is for a spreadsheet that splits CSV at ';'.
  values.Options.DefaultSeparator = ',';
  // An empty result means the options were accepted and applied. A fault tells which option is
  // wrong and the text as it was typed, so that the message can quote it.
  const std::optional<TBatchOptionFault> fault = ApplyBatchOptions(values.Options, values.Request);
  if (!fault) return;
  // Points into fault, which outlives the switch, so the messages can use it without a copy.
  const char* typed = fault->Typed.c_str();
  // There is no default: a fault whose option has no case here would pass without an error, so a
  // new TBatchOption value needs its own case.
  switch (fault->Option) {
    case TBatchOption::FirstCode:
      throw CLI::ValidationError(Format(_("--first-code: \"%s\" is not a code from 0 to 9999999"), typed));
    case TBatchOption::Column: throw CLI::ValidationError(ColumnFromZero(fault->Typed));
    case TBatchOption::Separator:
      throw CLI::ValidationError(Format(_("--separator: \"%s\" is none of ';', ',' and tab"), typed));
  }
}

// The result comes back only after the bar is finished, so the report lines printed from it don't
// run into the bar.
TBatchResult IssueWithProgress(const TBatchRequest& request) {
  TConsoleReporter reporter;
  // The bar goes to standard error, so a redirected standard output does not receive it. The
  // second argument tells it whether that stream is a terminal.
  TProgressBar bar(stderr, ::isatty(STDERR_FILENO) != 0, _("issuing"));
  // Comes before IssueBatch, so that interruptions are provided for from the first sheet on.
  CatchInterruptions();
  try {
    TBatchResult result = IssueBatch(request, SystemClock(), reporter,
                                     [&](std::size_t done, std::size_t total) { bar.Update(done, total); });
    bar.Finish();
    return result;
  } catch (...) {
    // The bar is ended on failure too, before the error is reported further up. The bare throw
    // passes the same exception on with its type, which callers use to tell errors apart.
    bar.Finish();
    throw;
  }
}

// One code is named as one, not as a range from it to itself. Counted apart
// from the sheets: in Russian 21 sheets take the singular but many codes.
std::string CodeRange(std::size_t count, const std::string& first, const std::string& last) {
  // The count decides, not a comparison of the two codes: a count of 1 names first and leaves last
  // unused.
  if (count == 1) return Format(_("code %s"), first.c_str());
  return Format(_("codes %s to %s"), first.c_str(), last.c_str());
}

// The count is passed twice, to ngettext to choose the plural form and to Format to fill in %zu.
std::string SheetsIn(std::size_t count, const std::filesystem::path& folder) {
  return Format(ngettext("%zu sheet in %s", "%zu sheets in %s", count), count, ShownPath(folder).c_str());
}

// Codes read back from sheets already there are named with their files: a
// student may have put one there.
void TellRecovered(const TBatchRequest& request, const TBatchResult& result) {
  // Filled in step, so codes[i] was read back from the sheet files[i] and both lists come out in
  // the same order.
  std::vector<std::string> codes, files;
  for (const auto& [file, code] : result.RecoveredSheets) {
    files.push_back(ShownName(file));
    codes.push_back(code);
  }
  std::string given;
  // New codes lead, the recovered ones follow. With New 3, FirstCode 101 and LastCode 103, given
  // starts as "101 to 103 and "; with New 1 as "101 and "; with New 0 it starts empty and the
  // recovered codes stand alone.
  if (result.New > 0) {
    given = (result.New == 1 ? result.FirstCode
                             : Format(_("%s to %s"), result.FirstCode.c_str(), result.LastCode.c_str())) +
            _(" and ");
  }
  given += Format(ngettext("%s read back from %zu sheet already in the folder: %s",
                           "%s read back from %zu sheets already in the folder: %s", files.size()),
                  ShortList(codes).c_str(), files.size(), ShortList(files).c_str());
  // Singular or plural goes by the sheets of the whole batch, not by New: with Sheets 4 and New 1
  // the word is still "codes".
  PrintLine(SheetsIn(result.Sheets, request.OutFolder) + ", " +
            Format(result.Sheets == 1 ? _("code %s") : _("codes %s"), given.c_str()));
}

void TellRespelled(const TBatchResult& result) {
  const auto part = [](std::size_t n, const std::string& text) {
    if (n > 0) PrintLine("  " + text);
  };
  // What is left of the respelled sheets once the two other cases are taken out: 5 respelled, 1
  // without an old file and 1 with the old file left make 3 removed. The numbers are unsigned, so
  // the two cases together must not exceed Respelled, or the difference wraps to a huge count.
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
}

void TellReissued(const TBatchRequest& request, const TBatchResult& result) {
  PrintLine(Format(ngettext("%zu sheet in %s, reissued by its register", "%zu sheets in %s, reissued by their register",
                            result.Sheets),
                   result.Sheets, ShownPath(request.OutFolder).c_str()));
  // Set when the register was read from a file that is named apart from the one written; the line
  // then gives both paths.
  if (!result.RegisterReadFrom.empty()) {
    PrintLine(Format(_("  the register read from %s, written again as %s"), ShownPath(result.RegisterReadFrom).c_str(),
                     ShownPath(result.RegisterPath).c_str()));
  }
  // Leaves out the groups that are empty, so a reissue that changed nothing does not list zeros.
  const auto part = [](std::size_t n, const std::string& text) {
    if (n > 0) PrintLine("  " + text);
  };
  part(result.Kept,
       Format(ngettext("%zu was there as its code gives it", "%zu were there as their codes give them", result.Kept),
              result.Kept));
  part(result.Written, Format(ngettext("%zu was missing and is written again with its code",
                                       "%zu were missing and are written again with their codes", result.Written),
                              result.Written));
  part(result.Rewritten, Format(ngettext("%zu differed and is written again with its code",
                                         "%zu differed and are written again with their codes", result.Rewritten),
                                result.Rewritten));
  part(result.Renamed, Format(ngettext("%zu renamed to its new place in the list",
                                       "%zu renamed to their new places in the list", result.Renamed),
                              result.Renamed));
  TellRespelled(result);
  // The text is built before part looks at the count, so CodeRange runs for New 0 too; its words
  // are then dropped.
  part(result.New, Format(ngettext("%zu new student", "%zu new students", result.New), result.New) + ", " +
                       CodeRange(result.New, result.FirstCode, result.LastCode));
}

// An exception from the issuing leaves before the first report line, so whatever is printed here
// speaks of a finished batch.
int Batch(const TBatchRequest& request) {
  const TBatchResult result = IssueWithProgress(request);
  // Said first, so that a wrong guess is seen before the codes.
  if (result.FoundColumn != 0 && result.FoundRow <= 1) {
    // A FoundRow of 0 or 1 comes here and is worded as the first row; from 2 on the row is given
    // by its number.
    PrintLine(Format(_("surnames from column %zu of %s, named \"%s\" in its first row (--column chooses another)"),
                     result.FoundColumn, ShownPath(request.Roster).c_str(), ShownName(result.FoundHeader).c_str()));
  } else if (result.FoundColumn != 0) {
    // Below a workbook's title rows or blank lines: the row looked at.
    PrintLine(Format(_("surnames from column %zu of %s, named \"%s\" in row %zu (--column chooses another)"),
                     result.FoundColumn, ShownPath(request.Roster).c_str(), ShownName(result.FoundHeader).c_str(),
                     result.FoundRow));
  }
  // A reissue takes the last branch whatever RecoveredSheets holds.
  if (!result.Reissued && result.RecoveredSheets.empty()) {
    PrintLine(SheetsIn(result.Sheets, request.OutFolder) + ", " +
              CodeRange(result.Sheets, result.FirstCode, result.LastCode));
  } else if (!result.Reissued) {
    TellRecovered(request, result);
  } else {
    TellReissued(request, result);
  }
  PrintLine(Format(_("register %s, checksums of the reference files %s"), ShownPath(result.RegisterPath).c_str(),
                   ShownPath(result.ListingPath).c_str()));
  // Worded as verify words its own line, so the two checksums can be compared by eye.
  PrintLine(Format(_("reference files in %s: SHA-256 %s"), ShownPath(request.DataFolder).c_str(),
                   result.Fingerprint.c_str()));
  // Pdf holds a function rather than a flag; it is set when --pdf was given, and tested here for
  // being set.
  if (request.Pdf) PrintLine(Format(_("PDF %s"), ShownPath(result.PdfPath).c_str()));
  return kExitOk;
}

int Run(TBatchValues& values) {
  TBatchRequest& request = values.Request;
  request.Roster = TextPath(values.Roster);
  // Comes before the batch starts, so a wrong --data is told of before the roster is read.
  RequireSomeReferenceFileHere(values.Data);
  request.DataFolder = TextPath(values.Data);
  // The default folder is worked out from the roster's path, so request.Roster has to be set by
  // now.
  request.OutFolder = values.Out.empty() ? DefaultOutFolder(request.Roster) : TextPath(values.Out);
  // Without --rounding the request keeps the value it was made with.
  if (!values.Rounding.empty()) request.Rounding = RoundingNamed(values.Rounding);
  if (values.Pdf) request.Pdf = WriteBatchPdf;
  return Batch(request);
}

// Binds the options by reference, so values must stay in place until parsing is over. The order of
// the calls is the order in the help.
void AddOptions(CLI::App& batch, TBatchValues& values) {
  batch
      .add_option("roster", values.Roster,
                  _("read the surnames from this file: one a line, or a spreadsheet's CSV or TSV export; UTF-8 or "
                    "Windows-1251; or a workbook, .xlsx or .ods"))
      ->type_name(_("ROSTER"))
      ->required();
  AddOption(batch, "--column", values.Options.Column);
  AddOption(batch, "--sheet", values.Request.RosterSheet);
  AddOption(batch, "--data", values.Data);
  AddOption(batch, "--out", values.Out);
  AddOption(batch, "--first-code", values.Options.FirstCode);
  // The switches the page shows too, in its order.
  for (const TBatchSwitch& each : kBatchSwitches) {
    // Member is a pointer to a member of TBatchOptions, so a new row in kBatchSwitches becomes a
    // switch here without further code.
    AddSwitch(batch, "--" + std::string(each.Name), values.Options.*each.Member);
  }
  AddOption(batch, "--separator", values.Options.Separator);
  AddSwitch(batch, "--pdf", values.Pdf);
  AddRoundingOption(batch, values.Rounding, false);
  AddSwitch(batch, "--allow-odd-data", values.Request.AllowOddData);
}

}  // namespace

TCommand AddBatchCommand(CLI::App& app) {
  // Both functions below hold this pointer, which keeps the values CLI11 writes to alive as long
  // as the returned command.
  const auto values = std::make_shared<TBatchValues>();
  CLI::App* batch = app.add_subcommand(
      "batch", _("issue one sheet per student of a roster, each with its own code, and register.csv"));
  AddOptions(*batch, *values);
  batch->footer(Footer(
      _("Student k of the roster (from 0) gets the code first + k, after 9999999 comes 0. Into a folder that holds "
        "a register, a batch reissues: every student keeps the registered code, only new students get codes, and a "
        "line whose surname changed is refused, listing every such line and what --renumber would do: --respell for "
        "a corrected spelling, --renumber after lines were added, removed or moved. --force writes again sheets that "
        "differ from what their registered codes give, and replaces files the register does not know; codes never "
        "change. --rounding chooses the rounding of the new students' sheets, amd or intel; the register records "
        "any but amd, and a reissue keeps each student's."),
      kPlainExitCodes));
  return {batch, [values] { CheckOptions(*values); }, [values] { return Run(*values); }};
}
