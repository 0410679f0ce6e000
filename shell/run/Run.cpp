#include "shell/run/Run.h"

#include <optional>

#include "sheet/TaskSheet.h"

void RunEndOfRunAction(TProgramState& state) {
  WriteTaskSheet(state);
  CloseProgramFiles(state);
}

int RunQuest(TProgramState& state, TReporter& reporter, const std::function<int()>& windowPhase) {
  std::optional<IoError> failure;
  if (EnterStartUp(state)) {
    try {
      OpenProgramFiles(state);
    } catch (const IoError& error) {
      reporter.LogFailure(error);
      failure = error;
    }
  }
  int exitCode = 0;
  // After a failed start-up the window is never shown.
  if (!failure) exitCode = windowPhase();
  if (EnterEndOfRun(state)) {
    try {
      RunEndOfRunAction(state);
    } catch (const IoError& error) {
      reporter.LogFailure(error);
      if (!failure) failure = error;
    }
  }
  if (failure) {
    reporter.FatalReport(*failure);
    return kFatalExitCode;
  }
  return exitCode;
}
