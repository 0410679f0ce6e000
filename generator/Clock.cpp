/*
 * Reads the system clock and splits it into local calendar fields, through one shared clock object
 * that every caller gets by reference.
 */
#include "generator/Clock.h"

#include <chrono>
#include <ctime>

TClock& SystemClock() {
  struct TSystemClock : TClock {
    TLocalTime Now() override {
      using namespace std::chrono;
      const auto now = system_clock::now();
      const std::time_t seconds = system_clock::to_time_t(now);
      std::tm local{};
      localtime_r(&seconds, &local);
      const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
      TLocalTime t;
      t.Year = local.tm_year + 1900;
      t.Month = static_cast<std::uint16_t>(local.tm_mon + 1);
      t.Day = static_cast<std::uint16_t>(local.tm_mday);
      t.Hour = static_cast<std::uint16_t>(local.tm_hour);
      t.Minute = static_cast<std::uint16_t>(local.tm_min);
      t.Second = static_cast<std::uint16_t>(local.tm_sec);
      // The remainder keeps the sign of the count, so a time before the epoch gives -999..-1;
      // adding 1000 brings -1 to 999.
      t.Millisecond = static_cast<std::uint16_t>(ms < 0 ? ms + 1000 : ms);
      return t;
    }
  };
  static TSystemClock clock;
  return clock;
}
