#include "shell/run/Run.h"

#include <optional>

#include "generator/SaveAction.h"
#include "sheet/TaskSheet.h"

namespace {

// Passes warnings on and keeps the failure that the Save action shows in its
// error box, where a run without a window has no box to show it in.
class TFailureKeeper : public TReporter {
 public:
  explicit TFailureKeeper(TReporter& outer) : Outer(outer) {}
  void Warning(const std::string& text) override { Outer.Warning(text); }
  void ErrorBox(const IoError& error) override { Failure = error; }
  void FatalReport(const IoError& error) override { Failure = error; }
  void LogFailure(const IoError&) override {}

  std::optional<IoError> Failure;

 private:
  TReporter& Outer;
};

}  // namespace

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

std::optional<IoError> RunWithoutWindow(TProgramState& state, const TProgramFileNames& names,
                                        std::string_view surname, std::string_view taskCode,
                                        TClock& clock, TReporter& reporter,
                                        TGeneratorChoice generator) {
  try {
    OpenProgramFiles(state, names);
    TFailureKeeper keeper(reporter);
    if (!RunSaveAction(state, surname, taskCode, clock, keeper, generator)) return keeper.Failure;
    RunEndOfRunAction(state);
  } catch (const IoError& error) {
    return error;
  }
  return std::nullopt;
}
