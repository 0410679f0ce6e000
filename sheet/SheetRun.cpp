#include "sheet/SheetRun.h"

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

std::optional<IoError> RunWithoutWindow(TProgramState& state, const TProgramFileNames& names, std::string_view surname,
                                        std::string_view taskCode, TClock& clock, TReporter& reporter,
                                        TRounding rounding) {
  try {
    OpenProgramFiles(state, names);
    TFailureKeeper keeper(reporter);
    if (!RunSaveAction(state, surname, taskCode, clock, keeper, rounding)) return keeper.Failure;
    RunEndOfRunAction(state);
  } catch (const IoError& error) {
    return error;
  }
  return std::nullopt;
}
