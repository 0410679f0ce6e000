/*
 * Keeps the table of options and turns its rows into CLI11 options. A command names an option;
 * OptionRow finds the row, the option is added with the translated help, and Describe sets what
 * else the row asks for. The table holds untranslated text, which is translated only when an
 * option or a footer is built.
 */
#include "cli/Options.h"

#include <stdexcept>
#include <vector>

#include "generator/Rounding.h"
#include "cli/CommandLine.h"
#include "cli/Translation.h"

namespace {

// Fields go by position: name, value's name, help, ShowDefault, Expert; the last two may be left
// out. A null value name marks a switch. --out and --jobs turn ShowDefault off, since their help
// puts the default in words, while --rounding spells out true only to reach Expert after it.
constexpr TOptionRow kOptions[] = {
    // Where the files come from and go to, for every command that reads or writes them.
    {"--data", N_("DIR"), N_("read the reference files massiv1.txt, massiv2.txt, massiv3.txt and gorod.txt from DIR")},
    // TRANSLATORS: a file or a folder.
    {"--out", N_("PATH"),
     N_("write to PATH: the sheet (default: Курсовая.txt; when PATH is a folder, Курсовая.txt in it), the batch's "
        "sheets and register (into that folder; default: named after the roster), the PDF"),
     false},
    {"--force", nullptr, N_("replace files already there")},
    {"--allow-odd-data", nullptr, N_("issue even from reference files that are plainly UTF-8 (see the check command)")},
    {"--rounding", N_("R"),
     N_("which FSIN and FCOS draw the variant: amd, every sheet's (the default); intel, as Intel "
        "processors of family 6 round them, for sheets issued on such a computer in the past; x87, this "
        "processor's own unit, to compare (see the processor command)"),
     true, true},
    // issue
    {"--surname", N_("S"), N_("give the student's surname (UTF-8)")},
    {"--code", N_("C"), N_("give the task code; without one, it comes from the clock")},
    // batch
    {"--column", N_("COLUMN"),
     N_("take the surnames from this column of an export, by number from 1 or by the name in its "
        "first row; the other columns go into the register (default: the column its first row "
        "names Фамилия, Surname, Last name, else ФИО, Full name, else Name, Student)")},
    {"--sheet", N_("SHEET"),
     N_("take the roster from this sheet of a workbook (.xlsx, .ods), by its name or its number from 1 "
        "(default: the first)")},
    {"--first-code", "N", N_("give the first new student this code (default: from the clock)")},
    {"--renumber", nullptr,
     N_("match the register's students by surname, not by line: after lines were added, removed or "
        "moved in the roster")},
    {"--respell", nullptr,
     N_("a line whose surname's spelling was corrected is the same student: the code stays, the sheet "
        "is written again with the new spelling under its new name, the old file is removed and the "
        "register's row corrected")},
    {"--separator", N_("SEP"),
     N_("separate the register's fields with ';', ',' or tab (default: the previous register's, else ',' "
        "in every locale; ';' for Excel with a Russian locale, which splits CSV at ';')")},
    {"--pdf", nullptr, N_("write sheets.pdf too, every sheet on a page of its own, as print makes it")},
    // verify, print, check
    {"--register", N_("FILE"),
     N_("also check that the register holds each sheet's surname and code, and name the sheets it "
        "does not hold (default: register.csv in the current folder, when there is one; never one "
        "that lies among the sheets, which may be a student's)")},
    {"--strict", nullptr, N_("write nothing when a file is not a task sheet")},
    {"--entries", nullptr, N_("list every entry as the sheet would print it")},
    // survey, processor
    {"--from", "N", N_("the first seed")},
    {"--to", "N", N_("the last seed")},
    {"--jobs", "N", N_("threads (default: one per core)"), false},
    {"--list", N_("FILE"), N_("write the listing (CSV) to FILE, - for standard output")},
    {"--plots", N_("DIR"), N_("write one SVG picture per field into DIR")},
    {"--name", nullptr, N_("print only the family's name (nothing for none)")},
};

}  // namespace

// The header's extern declaration gives this constant external linkage; without it, a const at
// namespace scope would be private to this unit. Footer translates the words.
const TExitCodes kPlainExitCodes = {N_("done"), N_("failed"), N_("wrong usage")};

// The span views a static array, so it stays valid as long as the program runs.
std::span<const TOptionRow> OptionRows() { return kOptions; }

// Compares the whole name, dashes included, and the first match wins, so names must stay unique. A
// miss is a mistake in the program, not in the user's command line, hence logic_error.
const TOptionRow& OptionRow(std::string_view name) {
  for (const TOptionRow& row : kOptions) {
    if (row.Name == name) return row;
  }
  throw std::logic_error("no option " + std::string(name) + " in the table");
}

// Translates at the moment of the call, so the language must be set before the commands are built.
const char* HelpOf(const TOptionRow& row) { return _(row.Help); }

// The default is captured as text right here, from the variable bound to the option: the caller
// must give it its default value before adding the option, as a later change would not reach the
// help. A string holding "amd" is shown as that default.
CLI::Option* Describe(CLI::Option* option, const TOptionRow& row) {
  if (row.Value != nullptr) option->type_name(_(row.Value));
  if (row.Value != nullptr && row.ShowDefault) option->capture_default_str();
  // TGnuFormatter lists this group apart from the ordinary options.
  if (row.Expert) option->group(kExpertGroup);
  return option;
}

// CLI11 sets value to true when the switch is given. Describe adds neither a value name nor a
// default, since a switch's row has no value.
CLI::Option* AddSwitch(CLI::App& command, std::string_view name, bool& value) {
  const TOptionRow& row = OptionRow(name);
  return Describe(command.add_flag(std::string(row.Name), value, HelpOf(row)), row);
}

// The accepted names are gathered first, then handed to a check that CLI11 runs while parsing, so
// a command never sees a name outside the list. The comparison is exact, case included.
CLI::Option* AddRoundingOption(CLI::App& command, std::string& name, bool withProcessor) {
  std::vector<std::string> names;
  for (const TRounding r : kRoundingFamilies) names.emplace_back(RoundingName(r));
  // Both conditions are needed: the command must ask for the processor's own unit, and the build
  // must have it.
  if (withProcessor && kHasX87Unit) names.emplace_back(RoundingName(TRounding::Processor));
  return AddOption(command, "--rounding", name)->check(CLI::IsMember(names));
}

// Expects about already translated, but translates the codes itself. With "Lists codes." and the
// plain codes the English result is "Lists codes. Exit codes: 0 done; 1 failed; 2 wrong usage.";
// an empty about leaves the second sentence alone, without a leading space.
std::string Footer(const std::string& about, const TExitCodes& codes) {
  // TRANSLATORS: each %s is what the exit code before it means.
  const std::string exit =
      Format(_("Exit codes: 0 %s; 1 %s; 2 %s."), _(codes.Done), _(codes.Failed), _(codes.Unusable));
  return about.empty() ? exit : about + " " + exit;
}
