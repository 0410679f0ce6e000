#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "generator/Clock.h"
#include "shell/files/Reporter.h"
#include "shell/state/ProgramState.h"

// The result of TextToInteger: the value built and the 1-based position at
// which the conversion stopped (0 when the whole text converted).
struct TConversion {
  std::int32_t Value = 0;
  std::int32_t StopPosition = 0;
};

// Converts a task code: leading blanks, "-" or "+", "$", "x", "X" or "0x"
// for hexadecimal, decimal otherwise. No side effects.
TConversion TextToInteger(std::string_view text);

// Completes TaskCodeText (a code from the clock when it is empty, the first
// 7 characters otherwise), converts it into Seed and CodeErrorPosition, and
// shows the warning "Error at position: N" when the conversion stopped.
void DeriveTaskCode(TProgramState& state, TClock& clock, TReporter& reporter);
