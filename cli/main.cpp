// quest-cli: the window program's core on the command line, for issuing
// sheets to a whole group and checking handed-in sheets against their codes.
// This file only builds the command line from the commands (cli/commands/,
// a file each), parses it and runs the one given.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "cli/CommandLine.h"
#include "cli/Options.h"
#include "cli/Output.h"
#include "cli/Signals.h"
#include "cli/StandardStreams.h"
#include "cli/commands/Command.h"
#include "common/GroupError.h"
#include "cli/Translation.h"

namespace {

// The program with its help, its version and every command, in the order the
// help lists them.
std::vector<TCommand> AddCommands(CLI::App& app, bool& version) {
  // Set before the commands are added: they take both over from the program.
  // TRANSLATORS: completes "Report bugs to: %s"; the section's name is the
  // one the README's part in the language gives it.
  app.formatter(std::make_shared<TGnuFormatter>(
      Format(_("the quest authors, as the section \"Reporting a problem\" of %s says"), QUEST_INSTALLED_README)));
  app.failure_message(ParseFailureText);
  app.set_help_flag("-h,--help", _("show this help and exit"));
  app.set_help_all_flag("--help-all", _("show the help of every command and exit"));
  app.add_flag("--version", version, _("show the version and exit"));
  app.require_subcommand(0, 1);
  std::vector<TCommand> commands;
  for (const auto add : {AddIssueCommand, AddAskCommand, AddBatchCommand, AddVerifyCommand, AddPrintCommand,
                         AddCheckCommand, AddSurveyCommand, AddProcessorCommand}) {
    commands.push_back(add(app));
  }
  // After the commands, which would take it over otherwise.
  app.footer(Footer("", {N_("done"), N_("failed (verify: a sheet differs)"),
                         N_("wrong usage (verify: a sheet could not be checked)")}));
  return commands;
}

// The command given, its own checks of the command line passed; nullptr for
// --version alone. Throws CLI::ParseError.
const TCommand* Parse(CLI::App& app, const std::vector<TCommand>& commands, int argc, char** argv) {
  app.parse(argc, argv);
  for (const TCommand& command : commands) {
    if (!*command.App) continue;
    command.Check();
    return &command;
  }
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  OpenStandardDescriptors();
  std::vector<std::string> arguments = StartConsole(argc, argv);
  std::vector<char*> argumentPointers;
  for (std::string& argument : arguments) argumentPointers.push_back(argument.data());
  std::atexit(CloseStandardOutput);
  StartTranslation();
  CLI::App app{_("Issues task sheets, one or a whole group's, and checks sheets against their codes. "
                 "A sheet is byte for byte the one the window program writes for the same surname, "
                 "code and reference files."),
               "quest-cli"};
  bool version = false;
  const std::vector<TCommand> commands = AddCommands(app, version);
  const TCommand* command = nullptr;
  try {
    command = Parse(app, commands, static_cast<int>(argumentPointers.size()), argumentPointers.data());
    if (version) {
      std::fputs(VersionText(QUEST_VERSION).c_str(), stdout);
      return kExitOk;
    }
    if (command == nullptr) throw CLI::RequiredError("A subcommand");
  } catch (const CLI::ParseError& error) {
    return app.exit(error) == 0 ? kExitOk : kExitUnusable;
  }
  try {
    return command->Run();
  } catch (const GroupUsageError& error) {
    PrintError(error);
    return kExitUnusable;
  } catch (const std::exception& error) {
    PrintError(error);
    EndIfInterrupted();
    return kExitFailed;
  }
}
