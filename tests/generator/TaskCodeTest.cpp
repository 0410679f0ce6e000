/*
 * Runs DeriveTaskCode on a fresh program state with a scripted clock and a recording reporter,
 * then compares the text, seed, stop position and warnings it leaves. Two tables drive this: typed
 * codes, which must be converted without reading the clock, and empty codes, which must be made
 * from exactly two readings. The real clock is checked apart, against the C library's date.
 */
#include "generator/TaskCode.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/RecordingReporter.h"

namespace {

// Hands out the given times one per reading, and counts the readings.
class TScriptedClock : public TClock {
 public:
  explicit TScriptedClock(std::vector<TLocalTime> times) : Times(std::move(times)) {}
  TLocalTime Now() override {
    // Past the end the last time is repeated while Readings counts on, so a surplus reading shows
    // as a wrong count. Times needs at least one entry: with none, size() - 1 wraps around and
    // at() throws.
    const TLocalTime t = Times.at(Readings < Times.size() ? Readings : Times.size() - 1);
    ++Readings;
    return t;
  }
  std::vector<TLocalTime> Times;
  std::size_t Readings = 0;
};

// Position 0 stands for a complete conversion and so for no warning.
std::vector<std::string> WarningAt(std::int32_t position) {
  if (position == 0) return {};
  return {"warning: Error at position: " + std::to_string(position)};
}

// StopPosition counts characters from 1, with 0 for a code converted to its end. After is the text
// left in the state, cut to seven characters.
struct TTypedCode {
  const char* Typed;
  const char* After;
  std::int32_t Seed;
  std::int32_t StopPosition;
};

// A minus sign counts only if the whole text converts: -5 gives -5, but -12a stops at 4 with 12. A
// text that ends too early stops one past its last character: three spaces give 4, and eight, cut
// to seven, give 8. Leading spaces are skipped, a tab is not.
constexpr TTypedCode kTypedCodes[]{
    {"23", "23", 23, 0},
    {"  12", "  12", 12, 0},
    {"-5", "-5", -5, 0},
    {"+5", "+5", 5, 0},
    {"007", "007", 7, 0},
    {"0", "0", 0, 0},
    {"-0", "-0", 0, 0},
    {"00", "00", 0, 0},
    {"$1F", "$1F", 31, 0},
    {"x1F", "x1F", 31, 0},
    {"X1f", "X1f", 31, 0},
    {"0x1F", "0x1F", 31, 0},
    {"0X1F", "0X1F", 31, 0},
    {"$abcdef", "$abcdef", 11259375, 0},
    {"9999999", "9999999", 9999999, 0},
    {"12a", "12a", 12, 3},
    {"-12a", "-12a", 12, 4},
    {"12 34", "12 34", 12, 3},
    {"5 ", "5 ", 5, 2},
    {"abc", "abc", 0, 1},
    {"   ", "   ", 0, 4},
    {"-", "-", 0, 2},
    {"- 5", "- 5", 0, 2},
    {"-$1F", "-$1F", 0, 2},
    {"+0x1F", "+0x1F", 0, 3},
    {"$", "$", 0, 2},
    {"0x", "0x", 0, 3},
    {"$1G", "$1G", 1, 3},
    {"00x1F", "00x1F", 0, 3},
    {"\t5", "\t5", 0, 1},
    {"12345678", "1234567", 1234567, 0},
    {"ABCDEFGHIJ", "ABCDEFG", 0, 1},
    {"        ", "       ", 0, 8},
};

TEST(DeriveTaskCode, ConvertsATypedCodeAndWarnsWhereItStopped) {
  for (const TTypedCode& c : kTypedCodes) {
    SCOPED_TRACE(std::string("typed \"") + c.Typed + "\"");
    TProgramState state;
    state.TaskCodeText = c.Typed;
    TScriptedClock clock({TLocalTime{}});
    TRecordingReporter reporter;

    DeriveTaskCode(state, clock, reporter);

    EXPECT_EQ(state.TaskCodeText, c.After);
    EXPECT_EQ(state.Seed, c.Seed);
    EXPECT_EQ(state.CodeErrorPosition, c.StopPosition);
    // Compares the whole list of calls, so an additional report fails as well as a missing one.
    EXPECT_EQ(reporter.Calls, WarningAt(c.StopPosition));
    EXPECT_EQ(clock.Readings, 0u);
    EXPECT_EQ(state.ClockMinute, 0);
  }
}

// Called directly, because DeriveTaskCode takes an empty code from the clock instead of converting
// it.
TEST(TextToInteger, ReportsTheEndOfAnEmptyTextAsPositionOne) {
  const TConversion conversion = TextToInteger("");
  EXPECT_EQ(conversion.Value, 0);
  EXPECT_EQ(conversion.StopPosition, 1);
}

TLocalTime At(std::int32_t year, std::uint16_t month, std::uint16_t day, std::uint16_t hour, std::uint16_t minute,
              std::uint16_t second, std::uint16_t millisecond) {
  return {year, month, day, hour, minute, second, millisecond};
}

// In the first case the day number is 45640 and the fraction about 0.43446; the factor is 25 * 37
// + 123 = 1048, the product about 47831175.3, and its first seven digits 4783117. A minus sign
// takes one of the seven places, hence -382746.
struct TClockCase {
  const char* Name;
  TLocalTime First;   // gives the date-time value
  TLocalTime Second;  // gives the clock fields and so the factor
  const char* Code;
  std::int32_t Seed;
};

// Codes worked out by hand in exact rational arithmetic: day number plus
// fraction (each rounded to double), times minutes x seconds + milliseconds,
// rounded to a 64-bit significand, truncated, low 32 bits, first 7 digits.
const TClockCase kClockCases[]{
    {"a morning in December 2024", At(2024, 12, 14, 10, 25, 37, 123), At(2024, 12, 14, 10, 25, 37, 123), "4783117",
     4783117},
    {"a whole minute times no milliseconds", At(2024, 12, 14, 10, 0, 15, 0), At(2024, 12, 14, 10, 0, 15, 0), "0", 0},
    {"the second reading gives the factor", At(2024, 12, 14, 10, 25, 37, 123), At(2024, 12, 14, 10, 0, 15, 0), "0", 0},
    {"the first reading gives the date-time value", At(2024, 12, 14, 10, 0, 15, 0), At(2024, 12, 14, 10, 25, 37, 123),
     "4783115", 4783115},
    {"a date before day 0 gives a negative code", At(1800, 1, 1, 10, 25, 37, 123), At(1800, 1, 1, 10, 25, 37, 123),
     "-382746", -382746},
    {"the day before day 0 at noon is -0.5", At(1899, 12, 29, 12, 0, 0, 0), At(1899, 12, 29, 0, 59, 59, 999), "-2240",
     -2240},
    {"beyond 2^31 the low 32 bits are kept", At(9999, 12, 31, 23, 59, 59, 999), At(9999, 12, 31, 23, 59, 59, 999),
     "3690257", 3690257},
};

TEST(DeriveTaskCode, DerivesAnEmptyCodeFromTwoReadingsOfTheClock) {
  for (const TClockCase& c : kClockCases) {
    SCOPED_TRACE(c.Name);
    TProgramState state;
    TScriptedClock clock({c.First, c.Second});
    TRecordingReporter reporter;

    DeriveTaskCode(state, clock, reporter);

    EXPECT_EQ(clock.Readings, 2u);
    EXPECT_EQ(state.TaskCodeText, c.Code);
    EXPECT_EQ(state.Seed, c.Seed);
    EXPECT_EQ(state.CodeErrorPosition, 0);
    EXPECT_EQ(reporter.Calls, std::vector<std::string>{});
    // The cases whose two readings differ show that these fields come from the second one.
    EXPECT_EQ(state.ClockHour, c.Second.Hour);
    EXPECT_EQ(state.ClockMinute, c.Second.Minute);
    EXPECT_EQ(state.ClockSecond, c.Second.Second);
    EXPECT_EQ(state.ClockMillisecond, c.Second.Millisecond);
  }
}

TEST(SystemClock, ReadsTheLocalDate) {
  auto today = [] {
    const std::time_t now = std::time(nullptr);
    // std::localtime: the C library's own reading, on every platform; the
    // test has one thread.
    const std::tm local = *std::localtime(&now);
    return At(local.tm_year + 1900, static_cast<std::uint16_t>(local.tm_mon + 1),
              static_cast<std::uint16_t>(local.tm_mday), 0, 0, 0, 0);
  };
  // Midnight may pass between the readings, so the date is taken on both sides and either may
  // match.
  const TLocalTime before = today();
  const TLocalTime read = SystemClock().Now();
  const TLocalTime after = today();

  auto sameDate = [&](const TLocalTime& d) {
    return read.Year == d.Year && read.Month == d.Month && read.Day == d.Day;
  };
  EXPECT_TRUE(sameDate(before) || sameDate(after));
  EXPECT_LT(read.Hour, 24);
  EXPECT_LT(read.Minute, 60);
  // Leaves room for second 60, a leap second.
  EXPECT_LT(read.Second, 61);
  EXPECT_LT(read.Millisecond, 1000);
}

}  // namespace
