// verify: handed-in sheets checked against the codes printed on them, and
// against the teacher's register when there is one.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "cli/ConsoleReporter.h"
#include "cli/Options.h"
#include "cli/Output.h"
#include "cli/commands/Command.h"
#include "common/GroupError.h"
#include "common/ShownText.h"
#include "group/Verify.h"
#include "cli/Translation.h"

namespace {

// The register the sheets are held to, told of when it was not named, and
// the reference files that changed since its batch.
void ChooseAndTellRegister(TVerifyRun& run) {
  // Covers the choice alone. A register.csv that was picked up unasked and fails gets a message
  // saying why it was used at all; other errors pass unchanged. The new GroupError is caught in
  // Verify.
  try {
    ChooseRegister(run);
  } catch (const CurrentFolderRegisterError& failure) {
    throw GroupError(Format(_("%s (a register.csv in the current folder is taken for the teacher's register; "
                              "--register names another)"),
                            failure.what()));
  }
  // A register named with --register needs no such line, as the teacher knows of it.
  if (run.RegisterFromCurrentFolder) {
    PrintLine(Format(_("register %s, in the current folder: the surnames and codes are checked against it "
                       "(--register names another)"),
                     ShownPath(run.RegisterPath).c_str()));
  }
  // A warning and no more: the sheets are still checked, and the names of the changed files help
  // to judge those that differ.
  if (run.Changed) {
    TConsoleReporter().Warning(Format(_("the reference files in %s are not those of %s (%s changed): a sheet "
                                        "may differ for that reason alone"),
                                      ShownPath(run.Request.DataFolder).c_str(), ShownPath(run.RegisterPath).c_str(),
                                      run.Changed->c_str()));
  }
}

// Sheets named one by one get no line here; a folder does, since the command line does not show
// which files it stood for.
void TellFolders(const TSheetsNamed& named) {
  for (const TFolderNamed& folder : named.Folders) {
    PrintLine(Format(ngettext("%s: a folder, its %zu file named *.txt is checked (not those in folders within it)",
                              "%s: a folder, its %zu files named *.txt are checked in the order of their names (not "
                              "those in folders within it)",
                              folder.Sheets),
                     ShownPath(folder.Folder).c_str(), folder.Sheets));
  }
}

// Who handed nothing in, over every sheet checked: for the teacher's list,
// not a failure. One a line, so that a long list can be read and ticked off.
void TellAbsent(const TVerifyRun& run) {
  // The rows are pointed to, not copied, so they are used at once, while run is alive and
  // unchanged.
  const std::vector<const TRegisterRow*> absent = AbsentStudents(run);
  if (absent.empty()) return;
  PrintLine(Format(ngettext("%zu student of the register %s has no sheet among these:",
                            "%zu students of the register %s have no sheet among these:", absent.size()),
                   absent.size(), ShownPath(run.RegisterPath).c_str()));
  for (const TRegisterRow* row : absent) {
    PrintLine("  " + Format(_("%s, line %zu"), ShownName(row->SurnameUtf8).c_str(), row->LineNumber));
  }
}

// After many verdicts, the count the teacher is after.
void TellCount(const TVerifyCounts& counts) {
  // For a single sheet the verdict above has said it all.
  if (counts.Checked() <= 1) return;
  // The plural goes by the matches, not by the total: "1 of 20 matches", but "18 of 20 match".
  std::string summary =
      Format(ngettext("%zu of %zu matches", "%zu of %zu match", counts.Matches), counts.Matches, counts.Checked());
  // Adds to summary by reference and skips zero counts: 18 matches of 20 with 1 that differs and 1
  // that is no task sheet read "18 of 20 match, 1 differs, 1 is not a task sheet".
  const auto part = [&](std::size_t count, const std::string& text) {
    if (count > 0) summary += ", " + text;
  };
  part(counts.Differs, Format(ngettext("%zu differs", "%zu differ", counts.Differs), counts.Differs));
  part(counts.NotSheets,
       Format(ngettext("%zu is not a task sheet", "%zu are not task sheets", counts.NotSheets), counts.NotSheets));
  part(counts.Unreadable,
       Format(ngettext("%zu could not be read", "%zu could not be read", counts.Unreadable), counts.Unreadable));
  PrintLine(summary);
}

// Goes from the reference files to the register, then to the sheets, and ends with what can be
// told after the last of them.
int Verify(const std::vector<std::string>& arguments, const TVerifyRequest& request) {
  // One try around the whole run: a GroupError from any step gives kExitUnusable, which keeps
  // kExitFailed for sheets that were checked and found to differ.
  try {
    RequireSomeReferenceFileHere(PathText(request.DataFolder));
    TVerifyRun run = BeginVerify(request);
    PrintLine(
        Format(_("reference files in %s: SHA-256 %s"), ShownPath(request.DataFolder).c_str(), run.Fingerprint.c_str()));
    ChooseAndTellRegister(run);
    std::vector<std::filesystem::path> paths;
    for (const std::string& argument : arguments) paths.push_back(TextPath(argument));
    // Settles the whole list before the first check, so the folders can be announced ahead of the
    // verdicts.
    const TSheetsNamed named = SheetsNamed(paths);
    TellFolders(named);
    for (const std::filesystem::path& sheet : named.Sheets) {
      // Takes run as well as the sheet, because the counts and the list of absent students are
      // drawn from run afterwards.
      const TSheetVerdict verdict = VerifyNext(run, sheet);
      // Tells of a register found beside a sheet without using it; the verdict on the sheet is
      // still printed below.
      if (verdict.RegisterBeside) {
        const std::string shown = ShownPath(*verdict.RegisterBeside);
        TConsoleReporter().Warning(Format(_("%s lies among the handed-in sheets and is not used: a student may "
                                            "have put it there; if it is your register, name it: --register %s"),
                                          shown.c_str(), shown.c_str()));
      }
      // Printed sheet by sheet, so the verdicts reached so far stay on the screen if a later step
      // throws.
      std::fputs(FormatCheck(sheet, verdict.Check).c_str(), stdout);
    }
    // Must follow the loop: before the last sheet is checked a student could be listed as absent
    // whose sheet is still to come.
    TellAbsent(run);
    TellCount(run.Counts);
    // A sheet that could not be checked outweighs one that differs: with Differs 2 and NotSheets 1
    // the exit code is kExitUnusable.
    if (run.Counts.NotSheets + run.Counts.Unreadable > 0) return kExitUnusable;
    return run.Counts.Differs > 0 ? kExitFailed : kExitOk;
  } catch (const GroupError& error) {
    PrintError(error);
    return kExitUnusable;
  }
}

// The texts as typed; Run turns them into the request. Register and Rounding stay empty when their
// options are not given.
struct TVerifyValues {
  std::vector<std::string> Sheets;
  std::string Data = ".", Register, Rounding;
};

int Run(const TVerifyValues& values) {
  TVerifyRequest request;
  request.DataFolder = TextPath(values.Data);
  request.RegisterFile = TextPath(values.Register);
  // Passed on without being dereferenced, unlike in issue, so that the request can also stand for
  // no chosen rounding.
  request.Rounding = RoundingNamed(values.Rounding);
  return Verify(values.Sheets, request);
}

}  // namespace

TCommand AddVerifyCommand(CLI::App& app) {
  const auto values = std::make_shared<TVerifyValues>();
  CLI::App* verify = app.add_subcommand("verify", _("check sheets against the codes printed on them"));
  // Takes files and folders alike; SheetsNamed tells them apart when the command runs, not the
  // parser.
  verify->add_option("sheets", values->Sheets, _("check these task sheets; a folder stands for its files named *.txt"))
      ->type_name(_("SHEET"))
      ->required();
  AddOption(*verify, "--data", values->Data);
  AddOption(*verify, "--register", values->Register);
  AddRoundingOption(*verify, values->Rounding, true);
  verify->footer(Footer(
      _("A sheet re-saved as UTF-8 or UTF-16 or with LF line ends is compared by its text, and the "
        "report says so. With --rounding, a sheet is compared with that rounding only; without it, "
        "with amd, then with intel for a sheet amd does not give, or with --register with each "
        "student's as the register gives it."),
      {N_("all match"), N_("a sheet differs or disagrees with the register"), N_("a sheet could not be checked")}));
  // The check is empty because nothing is left to refuse after parsing; faults in the files are
  // met in Verify.
  return {verify, [] {}, [values] { return Run(*values); }};
}
