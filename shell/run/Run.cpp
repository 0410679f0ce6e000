#include "shell/run/Run.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <optional>
#include <string>

#include "generator/SaveAction.h"
#include "sheet/TaskSheet.h"

namespace {

// The run that the exit handler would end; one at a time.
TRun* PendingRun = nullptr;

}  // namespace

TRun::TRun(TProgramState& state, TReporter& reporter) : State(state), Reporter(reporter) {}

TRun::~TRun() {
  if (PendingRun == this) PendingRun = nullptr;
}

[[gnu::noinline]] void TRun::Attempt(const char* step, const std::function<void()>& action) {
  try {
    action();
  } catch (const IoError& error) {
    Reporter.LogFailure(error);
    if (!Failure) Failure = error;
  } catch (const std::exception& error) {
    Unexpected(step, error.what(), dynamic_cast<const std::bad_alloc*>(&error) ? ENOMEM : EFAULT);
  } catch (...) {
    Unexpected(step, "unknown exception", EFAULT);
  }
}

[[gnu::noinline]] void TRun::Unexpected(const char* step, const char* what, int error) {
  // Not a file's failure: lack of memory or a defect. It still ends in the
  // fatal report; the log line names what it was.
  const IoError failure(kOtherErrnoBase + error, std::string(step) + ": " + what, State.SheetFile.Name(),
                        LocateInImage(QUEST_RETURN_ADDRESS()));
  Reporter.LogFailure(failure);
  if (!Failure) Failure = failure;
}

bool TRun::StartUp() {
  if (!EnterStartUp(State)) return !Failure;
  Attempt("start-up", [this] { OpenProgramFiles(State); });
  return !Failure;
}

int TRun::End(int ordinaryExitCode) {
  if (!ExitCodeDecided) {
    if (EnterEndOfRun(State)) {
      Attempt("end of the run", [this] {
        RecreateSheetIfGone(State);
        RunEndOfRunAction(State);
      });
    }
    ExitCode = Failure ? kFatalExitCode : ordinaryExitCode;
    ExitCodeDecided = true;
  }
  if (Failure && !ReportFinished) {
    Reporter.FatalReport(*Failure);
    ReportFinished = true;
  }
  Ended = true;
  return ExitCode;
}

void TRun::EndAtProcessExit(std::function<void()> displayGone) {
  static const bool registered = std::atexit(&TRun::EndPendingRun) == 0;
  if (!registered) return;
  DisplayGone = std::move(displayGone);
  PendingRun = this;
}

void TRun::EndPendingRun() {
  TRun* run = PendingRun;
  if (run == nullptr || run->Ended) return;
  PendingRun = nullptr;
  if (run->DisplayGone) run->DisplayGone();
  const int exitCode = run->End(0);
  std::fflush(nullptr);
  // Only _Exit may end the process from inside exit(); the libraries' own
  // clean-up would talk to a display that is gone.
  std::_Exit(exitCode);
}

int RunQuest(TProgramState& state, TReporter& reporter, const std::function<int()>& windowPhase) {
  TRun run(state, reporter);
  int exitCode = 0;
  // After a failed start-up the window is never shown.
  if (run.StartUp()) exitCode = windowPhase();
  return run.End(exitCode);
}
