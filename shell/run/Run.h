#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "generator/Clock.h"
#include "generator/Rounding.h"
#include "shell/files/IoError.h"
#include "shell/files/Reporter.h"
#include "shell/state/ProgramState.h"
#include "sheet/SheetRun.h"

// TRun is the window program's run around its window: the start-up action,
// the end-of-run hook and the exit code. Whatever fails in either action,
// IoError or anything else, is logged and ends in the fatal report, never in
// an abort. The window itself is the caller's.
class TRun {
 public:
  TRun(TProgramState& state, TReporter& reporter);
  ~TRun();
  TRun(const TRun&) = delete;
  TRun& operator=(const TRun&) = delete;

  // The start-up action, once. False when it failed: the window must not be
  // shown, and End gives the fatal report.
  bool StartUp();

  // The end-of-run hook: the end-of-run action once per run (a sheet whose
  // name has gone is created anew first), then the fatal report if either
  // action failed. Returns the exit code: 217 after a failure, otherwise
  // ordinaryExitCode. Called again, it runs nothing and returns the same code;
  // called from inside its own fatal report (the process is exiting), it gives
  // the report again, to a reporter that has been told the display is gone.
  int End(int ordinaryExitCode);

  // Makes the process end the run itself when it exits while the run has not
  // ended: a library that calls exit() (Qt does when the display goes away)
  // still gets the sheet written once. displayGone runs first, to turn the
  // reporter away from the display; then End(0), and the process ends with
  // its code at once. Does nothing once End has returned or the run is gone.
  void EndAtProcessExit(std::function<void()> displayGone);

 private:
  void Attempt(const char* step, const std::function<void()>& action);
  void Unexpected(const char* step, const char* what, int error);
  static void EndPendingRun();

  TProgramState& State;
  TReporter& Reporter;
  std::optional<IoError> Failure;  // the first failure of either action
  int ExitCode = 0;
  bool ExitCodeDecided = false;
  bool Ended = false;           // End has returned
  bool ReportFinished = false;  // the fatal report, if any, has been given
  std::function<void()> DisplayGone;
};

// The run from start-up to exit code. The start-up action runs first; when it
// succeeds, windowPhase runs (the window and its event loop) and its result
// is the exit code of an ordinary end. Then the end-of-run hook runs the
// end-of-run action once. A failure of either action is logged and ends in the
// fatal report with exit code 217.
int RunQuest(TProgramState& state, TReporter& reporter, const std::function<int()>& windowPhase);
