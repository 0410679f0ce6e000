#pragma once

#include <optional>
#include <string_view>

#include "generator/Clock.h"
#include "generator/Rounding.h"
#include "shell/files/IoError.h"
#include "shell/files/Reporter.h"
#include "shell/state/ProgramState.h"

// The end-of-run action: the sheet from whatever the state holds, then the
// files closed. Raises IoError at the first failure.
void RunEndOfRunAction(TProgramState& state);

// The run without a window, for a program that issues a sheet from given
// texts: the start-up on names, the Save action with surname and code
// (Windows-1251, as the window passes them), then the end-of-run action.
// Returns the first failure and stops there, so a failed Save action writes
// no sheet; the files still open are released with the state. Warnings go to
// reporter; failures are only returned. The variant is drawn with the given
// rounding, the one that defines the variants unless told otherwise.
std::optional<IoError> RunWithoutWindow(TProgramState& state, const TProgramFileNames& names, std::string_view surname,
                                        std::string_view taskCode, TClock& clock, TReporter& reporter,
                                        TRounding rounding = kDefaultRounding);
