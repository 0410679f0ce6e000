#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "shell/ProgramState.h"
#include "shell/Reporter.h"

// The result of TextToInteger: the value built and the 1-based position at
// which the conversion stopped (0 when the whole text converted).
struct TConversion {
  std::int32_t Value = 0;
  std::int32_t StopPosition = 0;
};

// Converts a task code: leading blanks, "-" or "+", "$", "x", "X" or "0x"
// for hexadecimal, decimal otherwise. No side effects.
TConversion TextToInteger(std::string_view text);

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

// Completes TaskCodeText (a code from the clock when it is empty, the first
// 7 characters otherwise), converts it into Seed and CodeErrorPosition, and
// shows the warning "Error at position: N" when the conversion stopped.
void DeriveTaskCode(TProgramState& state, TClock& clock, TReporter& reporter);
