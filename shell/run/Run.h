#pragma once

#include <functional>

#include "shell/state/ProgramState.h"
#include "shell/files/Reporter.h"

// The end-of-run action: the sheet from whatever the state holds, then the
// files closed. Raises IoError at the first failure.
void RunEndOfRunAction(TProgramState& state);

// The run from start-up to exit code. The start-up action runs first; when it
// succeeds, windowPhase runs (the window and its event loop) and its result
// is the exit code of an ordinary end. Then the end-of-run hook runs the
// end-of-run action once. A failure of either action is logged and ends in the
// fatal report with exit code 217.
int RunQuest(TProgramState& state, TReporter& reporter, const std::function<int()>& windowPhase);
