/*
 * Checks that numbers are written and parsed with a decimal point whatever the C locale. Two
 * tables hold the cases, and ExpectWrites and ExpectParses run them, first in the locale the test
 * starts with and then under a Russian one. The locale belongs to the whole process, so the second
 * test has to put the old one back.
 */
#include "common/DecimalText.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {

struct TWriteCase {
  double Value;
  // Digits after the point for Scientific and Fixed, but significant digits for General: 12.5 with
  // 2 gives "1.25e+01", "12.50" and "12".
  int Precision;
  const char* Scientific;
  const char* Fixed;
  const char* General;
};

// -0.125 is exact in binary, so two places is a true tie and goes to the even digit, "-0.12".
constexpr TWriteCase kWriteCases[] = {
    {5.5, 14, "5.50000000000000e+00", "5.50000000000000", "5.5"},
    {12.5, 2, "1.25e+01", "12.50", "12"},  // two significant digits: 12.5 rounds to even
    {500, 6, "5.000000e+02", "500.000000", "500"},
    {2.5, 6, "2.500000e+00", "2.500000", "2.5"},
    {1e20, 6, "1.000000e+20", "100000000000000000000.000000", "1e+20"},
    {-0.125, 2, "-1.25e-01", "-0.12", "-0.12"},
    {0.1, 17, "1.00000000000000006e-01", "0.10000000000000001", "0.10000000000000001"},
    {0, 0, "0e+00", "0", "0"},
};

void ExpectWrites() {
  for (const TWriteCase& c : kWriteCases) {
    SCOPED_TRACE(c.Value);
    EXPECT_EQ(ScientificDecimal(c.Value, c.Precision), c.Scientific);
    EXPECT_EQ(FixedDecimal(c.Value, c.Precision), c.Fixed);
    EXPECT_EQ(GeneralDecimal(c.Value, c.Precision), c.General);
  }
}

struct TParseCase {
  const char* Text;
  bool Parsed;
  double Value;
};

// The whole text must be a number: blanks, a leading plus, a decimal comma or trailing characters
// refuse it. Value is not compared in refused rows.
constexpr TParseCase kParseCases[] = {
    {"-12.5", true, -12.5}, {"0", true, 0},     {"1e3", true, 1000}, {".5", true, 0.5}, {"5.", true, 5},
    {"12,5", false, 0},     {"", false, 0},     {" 1", false, 0},    {"1 ", false, 0},  {"+1", false, 0},
    {"0x10", false, 0},     {"1.5x", false, 0}, {"abc", false, 0},   {"-", false, 0},
};

void ExpectParses() {
  for (const TParseCase& c : kParseCases) {
    SCOPED_TRACE(c.Text);
    // No case expects -99, so a parse that reports success without storing a number is caught.
    double value = -99;
    EXPECT_EQ(ParseDecimal(c.Text, value), c.Parsed);
    if (c.Parsed) {
      EXPECT_EQ(value, c.Value);
    }
  }
}

TEST(DecimalText, WritesAndReadsNumbersWithAPoint) {
  ExpectWrites();
  ExpectParses();
}

// A Russian locale's decimal comma changes nothing.
TEST(DecimalText, IgnoresTheLocale) {
  // Copied at once, because a later setlocale call may overwrite the string it points to.
  const std::string previous = std::setlocale(LC_ALL, nullptr);
  // A failed setlocale changes nothing, so skipping here leaves no locale to restore.
  if (std::setlocale(LC_ALL, "ru_RU.UTF-8") == nullptr) {
    GTEST_SKIP() << "the locale ru_RU.UTF-8 is not generated (scripts/install-dependencies.sh test generates it)";
  }
  ExpectWrites();
  ExpectParses();
  // EXPECT checks do not return early, so a failed case still gets here.
  std::setlocale(LC_ALL, previous.c_str());
}

}  // namespace
