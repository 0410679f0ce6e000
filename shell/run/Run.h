#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "generator/Clock.h"
#include "generator/GeneratorChoice.h"
#include "shell/files/IoError.h"
#include "shell/files/Reporter.h"
#include "shell/state/ProgramState.h"

// The end-of-run action: the sheet from whatever the state holds, then the
// files closed. Raises IoError at the first failure.
void RunEndOfRunAction(TProgramState& state);

// The run from start-up to exit code. The start-up action runs first; when it
// succeeds, windowPhase runs (the window and its event loop) and its result
// is the exit code of an ordinary end. Then the end-of-run hook runs the
// end-of-run action once. A failure of either action is logged and ends in the
// fatal report with exit code 217.
int RunQuest(TProgramState& state, TReporter& reporter, const std::function<int()>& windowPhase);

// The run without a window, for a program that issues a sheet from given
// texts: the start-up on names, the Save action with surname and code
// (Windows-1251, as the window passes them), then the end-of-run action.
// Returns the first failure and stops there, so a failed Save action writes
// no sheet; the files still open are released with the state. Warnings go to
// reporter; failures are only returned. The variant is drawn with the given
// generator, the build's own unless told otherwise.
std::optional<IoError> RunWithoutWindow(TProgramState& state, const TProgramFileNames& names,
                                        std::string_view surname, std::string_view taskCode,
                                        TClock& clock, TReporter& reporter,
                                        TGeneratorChoice generator = kBuildGenerator);
