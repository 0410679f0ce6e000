#pragma once

#include <cstdint>

// Local date and time of day to the millisecond.
struct TLocalTime {
  std::int32_t Year = 1899;
  std::uint16_t Month = 12;
  std::uint16_t Day = 30;
  std::uint16_t Hour = 0;
  std::uint16_t Minute = 0;
  std::uint16_t Second = 0;
  std::uint16_t Millisecond = 0;
};

// Where the local time comes from; tests set it.
class TClock {
 public:
  virtual ~TClock() = default;
  virtual TLocalTime Now() = 0;
};

// The system's local clock.
TClock& SystemClock();
