#include "generator/TaskCode.h"

#include <chrono>

#if QUEST_X87
#include "generator/X87.h"
#else
#include "generator/Extended.h"
#endif

namespace {

constexpr std::size_t kMaxCodeLength = 7;
constexpr double kMillisecondsPerDay = 86400000.0;

// The digit value of c in the given base, or -1.
int DigitValue(char c, std::uint32_t base) {
  if (c >= '0' && c <= '9') return c - '0';
  if (base == 16 && c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (base == 16 && c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::int32_t PositionOf(std::size_t index) { return static_cast<std::int32_t>(index + 1); }

// Days since 30 December 1899 (day 0) in the proleptic Gregorian calendar,
// plus the elapsed part of the day: the fraction and the sum each rounded to
// double, so that a clock-derived code printed on an issued sheet is derived
// the same way again.
double DateTimeValue(const TLocalTime& t) {
  using namespace std::chrono;
  const sys_days date = year{t.Year} / month{t.Month} / day{t.Day};
  const sys_days dayZero = year{1899} / December / 30;
  const double days = static_cast<double>((date - dayZero).count());
  const std::int32_t ms = t.Hour * 3600000 + t.Minute * 60000 + t.Second * 1000 + t.Millisecond;
  const double fraction = ms / kMillisecondsPerDay;
  return days + fraction;
}

// The code that replaces an empty one: the time of day's minutes x seconds +
// milliseconds times the date-time value, in extended precision, truncated,
// and its low 32 bits read as a signed number.
std::string CodeFromClock(TProgramState& state, TClock& clock) {
  const double d = DateTimeValue(clock.Now());
  // t comes from a second reading of the clock: every code derived so far
  // was derived this way, and sheets already issued must come out the same.
  // The readings may straddle a millisecond, which only picks another code.
  const TLocalTime now = clock.Now();
  state.ClockHour = now.Hour;
  state.ClockMinute = now.Minute;
  state.ClockSecond = now.Second;
  state.ClockMillisecond = now.Millisecond;
  const std::int32_t t = state.ClockMinute * state.ClockSecond + state.ClockMillisecond;

  std::int64_t truncated;
#if QUEST_X87
  {
    X87::TControlWordGuard guard;
    const long double p = static_cast<long double>(t) * static_cast<long double>(d);
    truncated = static_cast<std::int64_t>(p);
    X87::Settle(truncated);
  }
#else
  // The same product without the unit, rounded as it rounds.
  truncated = ExtendedTruncate(ExtendedMultiply(ExtendedFromInteger(t), ExtendedFromDouble(d)));
#endif
  const auto n = static_cast<std::int32_t>(static_cast<std::uint32_t>(truncated));
  return std::to_string(n);
}

}  // namespace

TConversion TextToInteger(std::string_view text) {
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n && text[i] == ' ') ++i;

  bool negative = false;
  std::uint32_t base = 10;
  if (i < n) {
    const char c = text[i];
    if (c == '-') {
      negative = true;
      ++i;
    } else if (c == '+') {
      ++i;
    } else if (c == '$' || c == 'x' || c == 'X') {
      base = 16;
      ++i;
    } else if (c == '0') {
      if (i + 1 == n) return {0, 0};
      if (text[i + 1] == 'x' || text[i + 1] == 'X') {
        base = 16;
        i += 2;
      } else {
        ++i;  // a leading zero adds nothing
      }
    }
  }
  // At least one digit is required after the prefix.
  if (i == n) return {0, PositionOf(n)};

  // Unsigned, so that no text, however long, can overflow; at most seven
  // characters never leave the 32-bit range anyway.
  std::uint32_t value = 0;
  for (; i < n; ++i) {
    const int digit = DigitValue(text[i], base);
    if (digit < 0) return {static_cast<std::int32_t>(value), PositionOf(i)};
    value = value * base + static_cast<std::uint32_t>(digit);
  }
  if (negative) value = 0u - value;
  return {static_cast<std::int32_t>(value), 0};
}

void DeriveTaskCode(TProgramState& state, TClock& clock, TReporter& reporter) {
  if (state.TaskCodeText.empty()) state.TaskCodeText = CodeFromClock(state, clock);
  if (state.TaskCodeText.size() > kMaxCodeLength) state.TaskCodeText.resize(kMaxCodeLength);

  const TConversion conversion = TextToInteger(state.TaskCodeText);
  state.Seed = conversion.Value;
  state.CodeErrorPosition = conversion.StopPosition;
  if (state.CodeErrorPosition != 0) reporter.Warning("Error at position: " + std::to_string(state.CodeErrorPosition));
}
