#pragma once

#include "generator/Clock.h"

// A clock that always gives the same time, by default 14 December 2024,
// 10:25:37.123, from which the window derives the code 4783117.
class TFixedClock : public TClock {
 public:
  static constexpr TLocalTime kDefaultTime{2024, 12, 14, 10, 25, 37, 123};

  explicit TFixedClock(TLocalTime time = kDefaultTime) : Time(time) {}
  TLocalTime Now() override { return Time; }

 private:
  TLocalTime Time;
};
