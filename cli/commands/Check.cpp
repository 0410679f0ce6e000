// check: how the window will read the reference files.
#include <cstdio>
#include <memory>
#include <string>

#include "cli/Options.h"
#include "cli/Output.h"
#include "cli/commands/Command.h"
#include "common/GroupError.h"
#include "group/ReferenceCheck.h"
#include "cli/Translation.h"

namespace {

// Reports what the window will make of each reference file; exit 1 when a
// file is missing or is not as the window expects.
int Check(const std::string& data, bool listEntries) {
  // Stands outside the try below, so what it throws ends the command at once instead of being told
  // once per file.
  RequireSomeReferenceFileHere(data);
  int exitCode = kExitOk;
  std::size_t warnings = 0;
  for (const TReferenceFileLayout& layout : kReferenceFileLayouts) {
    // The try is inside the loop: a file that cannot be checked is reported and marks the run as
    // failed, and the remaining files are still checked.
    try {
      const TReferenceFileReport report = CheckReferenceFile(TextPath(data), layout);
      std::fputs(FormatReferenceReport(report, listEntries).c_str(), stdout);
      // Findings that are not warnings appear in the report but leave the exit code alone.
      for (const TReferenceFinding& finding : report.Findings) warnings += finding.Warning ? 1 : 0;
    } catch (const GroupError& error) {
      PrintError(error);
      exitCode = kExitFailed;
    }
  }
  // Follows the loop so that the count covers all files. With one file missing and 2 warnings in
  // the others, the error, the reports and this count are all printed.
  if (warnings > 0) {
    PrintLine(Format(ngettext("%zu warning: the window will not read the files as they were probably meant",
                              "%zu warnings: the window will not read the files as they were probably meant", warnings),
                     warnings));
    exitCode = kExitFailed;
  } else if (exitCode == kExitOk) {
    // Needs both no warning and no failed file; after a missing file without warnings neither
    // closing line appears, as the error has said enough.
    PrintLine(_("the reference files are as the window expects"));
  }
  return exitCode;
}

struct TCheckValues {
  std::string Data = ".";
  bool ListEntries = false;
};

}  // namespace

TCommand AddCheckCommand(CLI::App& app) {
  const auto values = std::make_shared<TCheckValues>();
  CLI::App* check = app.add_subcommand("check", _("tell how quest will read the reference files"));
  AddOption(*check, "--data", values->Data);
  // Passed on as listEntries, which affects the printed report but not the exit code.
  AddSwitch(*check, "--entries", values->ListEntries);
  check->footer(
      Footer(_("Reports, with line numbers, the entries read and the defaults that stand in for missing "
               "ones, entries cut at their width, files that look like UTF-8 or lack CR LF line ends, a "
               "byte 26 before the end, and entries that print otherwise than the file holds them (the "
               "\"0\" rules)."),
             {N_("the files are as the window expects"), N_("a warning, or a file is missing"), N_("wrong usage")}));
  return {check, [] {}, [values] { return Check(values->Data, values->ListEntries); }};
}
