// ask: issue, with the surname and the code asked for on the terminal.
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

#include "cli/Options.h"
#include "cli/Output.h"
#include "cli/commands/Command.h"
#include "cli/commands/SheetCommand.h"
#include "common/GroupError.h"
#include "cli/Translation.h"

namespace {

// Reads one answer; false at the end of the input.
bool Ask(const std::string& prompt, std::string& answer) {
  std::fputs(prompt.c_str(), stdout);
  std::fflush(stdout);
  if (!std::getline(std::cin, answer)) return false;
  if (!answer.empty() && answer.back() == '\r') answer.pop_back();
  return true;
}

int AskAndIssue(const TSheetOptions& options) {
  // Said before the questions, not after the teacher has answered them.
  RequireSomeReferenceFileHere(options.Data);
  std::string surname, code;
  if (!Ask(std::string(_("Surname")) + ": ", surname)) throw GroupError(_("no surname given"));
  if (!Ask(std::string(_("Task code (empty: from the clock)")) + ": ", code)) code.clear();
  return IssueOne(options, surname, code);
}

}  // namespace

TCommand AddAskCommand(CLI::App& app) {
  const auto options = std::make_shared<TSheetOptions>();
  CLI::App* ask = app.add_subcommand("ask", _("ask for the surname and the code, then write the sheet"));
  AddSheetOptions(*ask, *options);
  ask->footer(Footer("", {N_("done"), N_("failed or no answer"), N_("wrong usage")}));
  return {ask, [options] { CheckSheetOut(*options); }, [options] { return AskAndIssue(*options); }};
}
