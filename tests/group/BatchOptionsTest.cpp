/*
 * Checks how typed batch options become a batch request through ApplyBatchOptions, which returns a
 * fault, or an empty optional when it takes them. One test feeds it refused and accepted values,
 * another reads back the separator, first code and column it stored, and the last walks
 * kBatchSwitches. Every call gets a fresh request, so no case depends on an earlier one.
 */
#include "group/BatchOptions.h"

#include <gtest/gtest.h>

namespace {

TEST(BatchOptions, WrongOnesAreRefusedInTheirOrderAndTheRestTaken) {
  struct TCase {
    const char* Name;
    TBatchOptions Options;
    // Empty means the options must be accepted; Typed is then not compared.
    std::optional<TBatchOption> Fault;
    std::string Typed;
  };
  // An empty string stands for an option not given, so a case can leave the others out.
  const auto options = [](std::string column, std::string first, std::string separator) {
    TBatchOptions o;
    o.Column = column;
    o.FirstCode = first;
    o.Separator = separator;
    return o;
  };
  const TCase cases[] = {
      {"none given", options("", "", ""), std::nullopt, ""},
      {"a first code of 8 digits", options("", "12345678", ""), TBatchOption::FirstCode, "12345678"},
      {"a signed first code", options("", "-1", ""), TBatchOption::FirstCode, "-1"},
      {"column 0", options("00", "", ""), TBatchOption::Column, "00"},
      {"column 10 by number", options("10", "", ""), std::nullopt, ""},
      {"a separator of its own", options("", "", "|"), TBatchOption::Separator, "|"},
      {"the first code before the column", options("0", "x", "|"), TBatchOption::FirstCode, "x"},
      {"the column before the separator", options("0", "", "|"), TBatchOption::Column, "0"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TBatchRequest request;
    const std::optional<TBatchOptionFault> fault = ApplyBatchOptions(c.Options, request);
    EXPECT_EQ(fault.has_value(), c.Fault.has_value());
    // A mismatch is already recorded above without ending the test, so this guard keeps an empty
    // optional from being dereferenced.
    if (fault && c.Fault) {
      EXPECT_EQ(fault->Option, *c.Fault);
      EXPECT_EQ(fault->Typed, c.Typed);
    }
  }
}

TEST(BatchOptions, SeparatorsAsTypedAndTheDefault) {
  const std::pair<const char*, char> typed[] = {{";", ';'}, {",", ','}, {"\t", '\t'}, {"\\t", '\t'}, {"tab", '\t'}};
  for (const auto& [text, separator] : typed) {
    SCOPED_TRACE(text);
    TBatchOptions options;
    options.Separator = text;
    TBatchRequest request;
    EXPECT_FALSE(ApplyBatchOptions(options, request));
    EXPECT_TRUE(request.SeparatorGiven);
    EXPECT_EQ(request.Separator, separator);
  }
  TBatchOptions options;
  options.DefaultSeparator = ';';
  // Leading zeros do not count: "0099" is stored as the number 99.
  options.FirstCode = "0099";
  options.Column = "Фамилия";
  TBatchRequest request;
  EXPECT_FALSE(ApplyBatchOptions(options, request));
  EXPECT_FALSE(request.SeparatorGiven);
  EXPECT_EQ(request.Separator, ';');
  EXPECT_EQ(request.FirstCode, 99);
  EXPECT_EQ(request.RosterColumn, "Фамилия");
}

TEST(BatchOptions, EachSwitchHasItsOwnBitAndSetsItsOwnMember) {
  int bits = 0;
  for (const TBatchSwitch& each : kBatchSwitches) {
    SCOPED_TRACE(each.Name);
    // Catches two switches sharing a bit, since bits holds those of the switches before.
    EXPECT_EQ(bits & each.Bit, 0);
    bits |= each.Bit;
    TBatchOptions options;
    options.*each.Member = true;
    TBatchRequest request;
    ASSERT_FALSE(ApplyBatchOptions(options, request));
    const std::string name = each.Name;
    // Comparing with the name checks both ways: the switch sets its own flag and leaves the other
    // two false.
    EXPECT_EQ(request.Renumber, name == "renumber");
    EXPECT_EQ(request.Respell, name == "respell");
    EXPECT_EQ(request.Force, name == "force");
  }
  // 7 is 1 | 2 | 4, so a switch added with a new bit must change this number.
  EXPECT_EQ(bits, 7);
}

}  // namespace
