#pragma once

#include <CLI/CLI.hpp>
#include <span>
#include <string>
#include <string_view>

// Every option of quest-cli, declared once: its name, the name of its value
// and its help, whichever commands take it. A command adds an option by name
// and binds it to a value of its own; what an option does for one command in
// particular its footer says. The help, and the manual page made from it,
// come from this table.
struct TOptionRow {
  std::string_view Name;    // "--data"
  const char* Value;        // the value's name in the help, for the catalogue; nullptr for a switch
  const char* Help;         // for the catalogue
  bool ShowDefault = true;  // "(default: ...)" from the value bound, when it is not empty
  bool Expert = false;      // listed under the options for experts
};

// The whole table, for the tests.
std::span<const TOptionRow> OptionRows();

// The row of an option; throws std::logic_error for a name the table lacks.
const TOptionRow& OptionRow(std::string_view name);

// The option name of command, bound to value, as its row describes it.
CLI::Option* Describe(CLI::Option* option, const TOptionRow& row);
const char* HelpOf(const TOptionRow& row);

template <typename T>
CLI::Option* AddOption(CLI::App& command, std::string_view name, T& value) {
  const TOptionRow& row = OptionRow(name);
  return Describe(command.add_option(std::string(row.Name), value, HelpOf(row)), row);
}

CLI::Option* AddSwitch(CLI::App& command, std::string_view name, bool& value);

// --rounding R, bound to the name of a rounding: the families' everywhere;
// this processor's own unit, to compare, only where withProcessor and the
// build has one.
CLI::Option* AddRoundingOption(CLI::App& command, std::string& name, bool withProcessor);

// What each exit code of a command means, for the catalogue.
struct TExitCodes {
  const char* Done;
  const char* Failed;
  const char* Unusable;
};

// The exit codes most commands give: done, failed, wrong usage.
extern const TExitCodes kPlainExitCodes;

// A command's footer: what it says of itself (translated, or empty), then
// its exit codes.
std::string Footer(const std::string& about, const TExitCodes& codes);
