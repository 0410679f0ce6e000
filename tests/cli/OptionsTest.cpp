/*
 * Checks the table that describes the options and the helpers that put its rows on a CLI11
 * command. Names are looked up in the table, and the command must then show the row's type, help
 * and default and fill the caller's variables when parsed.
 */
#include "cli/Options.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>

#include "cli/CommandLine.h"
#include "cli/Translation.h"

// The tests run in the C locale with no catalogue bound, so every text is
// the English one the code holds.
namespace {

TEST(CliOptions, EachOptionIsDeclaredOnceWithItsHelp) {
  std::set<std::string_view> names;
  for (const TOptionRow& row : OptionRows()) {
    SCOPED_TRACE(std::string(row.Name));
    // insert reports false in second for a name already in the set, which is how a repeated row
    // shows.
    EXPECT_TRUE(names.insert(row.Name).second) << "declared twice";
    EXPECT_TRUE(row.Name.starts_with("--"));
    EXPECT_NE(std::string(row.Help), "");
  }
  // "--dat" is the start of "--data", so this also shows that a name must match whole.
  EXPECT_THROW(OptionRow("--dat"), std::logic_error);
}

TEST(CliOptions, ACommandTakesAnOptionAsItsRowDescribesIt) {
  CLI::App command{"", "issue"};
  // The values are set before the options are added, since "--data" takes its shown default from
  // its variable.
  std::string data = ".", out = "Курсовая.txt", rounding = "amd";
  bool force = false;
  AddOption(command, "--data", data);
  AddOption(command, "--out", out);
  AddSwitch(command, "--force", force);
  AddRoundingOption(command, rounding, false);
  const CLI::Option* dataOption = command.get_option("--data");
  EXPECT_EQ(dataOption->get_type_name(), "DIR");
  EXPECT_EQ(dataOption->get_default_str(), ".");
  EXPECT_EQ(dataOption->get_description(), OptionRow("--data").Help);
  // The sheet's default is in the help's text; it is not said twice.
  EXPECT_EQ(command.get_option("--out")->get_default_str(), "");
  EXPECT_EQ(command.get_option("--force")->get_type_name(), "");
  EXPECT_EQ(command.get_option("--rounding")->get_group(), kExpertGroup);
  // CLI11 reads a vector of arguments from its back, so this is "--out x --force --rounding
  // intel".
  command.parse(std::vector<std::string>{"intel", "--rounding", "--force", "x", "--out"});
  EXPECT_EQ(out, "x");
  EXPECT_TRUE(force);
  EXPECT_EQ(rounding, "intel");
  CLI::App other{"", "batch"};
  AddRoundingOption(other, rounding, false);
  EXPECT_THROW(other.parse(std::vector<std::string>{"x87", "--rounding"}), CLI::ValidationError);
}

TEST(CliOptions, FootersEndWithTheExitCodes) {
  // An empty text leaves no blank before "Exit codes", and the meanings are numbered from 0 in
  // their order.
  EXPECT_EQ(Footer("", kPlainExitCodes), "Exit codes: 0 done; 1 failed; 2 wrong usage.");
  EXPECT_EQ(Footer("Checks things.", {"all match", "one differs", "one could not be checked"}),
            "Checks things. Exit codes: 0 all match; 1 one differs; 2 one could not be checked.");
}

}  // namespace
