#include "generator/Clock.h"

#include <windows.h>

// The local clock of Windows: GetLocalTime gives the date and the time of
// day to the millisecond in one reading.
TClock& SystemClock() {
  struct TSystemClock : TClock {
    TLocalTime Now() override {
      SYSTEMTIME local{};
      ::GetLocalTime(&local);
      TLocalTime t;
      t.Year = local.wYear;
      t.Month = local.wMonth;
      t.Day = local.wDay;
      t.Hour = local.wHour;
      t.Minute = local.wMinute;
      t.Second = local.wSecond;
      t.Millisecond = local.wMilliseconds;
      return t;
    }
  };
  static TSystemClock clock;
  return clock;
}
