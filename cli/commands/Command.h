#pragma once

#include <CLI/CLI.hpp>
#include <functional>

// One command of quest-cli, a file each in this folder: its options, bound
// to values of its own, and what it does with them. main adds every command,
// parses the command line and runs the one given; the values live as long
// as the functions that read them.
struct TCommand {
  CLI::App* App = nullptr;
  // After parsing: refuses what the command line got wrong that CLI11 cannot
  // tell, with a CLI::ParseError, before anything is read.
  std::function<void()> Check = [] {};
  // Does the command's work; its exit code. Throws GroupError and the like,
  // which main reports.
  std::function<int()> Run;
};

// In the order the help lists them.
TCommand AddIssueCommand(CLI::App& app);
TCommand AddAskCommand(CLI::App& app);
TCommand AddBatchCommand(CLI::App& app);
TCommand AddVerifyCommand(CLI::App& app);
TCommand AddPrintCommand(CLI::App& app);
TCommand AddCheckCommand(CLI::App& app);
TCommand AddSurveyCommand(CLI::App& app);
TCommand AddProcessorCommand(CLI::App& app);
