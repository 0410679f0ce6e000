// The end of the run when a library ends the process with exit() while the
// window is up (Qt does when the display goes away): the sheet is still
// written once and the process ends with the run's own exit code. Each case
// runs in a child process, whose files the test reads afterwards.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "generator/Clock.h"
#include "generator/SaveAction.h"
#include "shell/files/IoError.h"
#include "shell/run/Run.h"
#include "tests/support/DataFiles.h"
#include "tests/support/RecordingReporter.h"
#include "tests/support/TempFolder.h"

namespace {

// "Иванов" in Windows-1251.
const std::string kIvanov = "\xC8\xE2\xE0\xED\xEE\xE2";

std::string Fixture(const char* name) { return TTempFolder::ReadFile(std::string(QUEST_FIXTURES_DIR "/") + name); }

// Prints what the user is shown, so the parent can match it on stderr; the
// fatal report, while the display is up, ends the process as a display that
// goes away under an open box would.
class TDyingDisplayReporter : public TRecordingReporter {
 public:
  bool DisplayUp = true;
  bool DieInFatalReport = false;

  void FatalReport(const IoError&) override {
    std::fprintf(stderr, "[fatal report %s]\n", DisplayUp ? "in a box" : "on stderr");
    if (DisplayUp && DieInFatalReport) std::exit(1);
  }
  void LogFailure(const IoError& error) override { std::fprintf(stderr, "[log %s]\n", DescribeFailure(error).c_str()); }
};

// Start-up, a Save of "Иванов" with code 23 when save is set, and then the
// process exits from inside the window phase, never returning to End.
[[noreturn]] void ExitInsideTheWindowPhase(bool save) {
  TProgramState state;
  TDyingDisplayReporter reporter;
  TRun run(state, reporter);
  run.EndAtProcessExit([&reporter] { reporter.DisplayUp = false; });
  if (run.StartUp() && save) {
    if (!RunSaveAction(state, kIvanov, "23", SystemClock(), reporter)) std::_Exit(3);
  }
  std::exit(1);
}

TEST(ProcessExit, AfterASaveTheSheetHoldsTheVariantAndTheExitCodeIsZero) {
  TTempFolder folder;
  CopySampleDataFiles(folder);
  EXPECT_EXIT(ExitInsideTheWindowPhase(true), ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(folder.Read(kSheetFileName), Fixture("sheet-23-ivanov.txt"));
}

TEST(ProcessExit, WithoutASaveTheSheetIsBlank) {
  TTempFolder folder;
  CopySampleDataFiles(folder);
  EXPECT_EXIT(ExitInsideTheWindowPhase(false), ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(folder.Read(kSheetFileName), Fixture("blank-sheet.txt"));
}

TEST(ProcessExit, AFailedEndOfRunEndsInTheFatalReportOnStderr) {
  TTempFolder folder;
  CopySampleDataFiles(folder);
  // The sheet's folder cannot take a new sheet once the sheet is removed.
  EXPECT_EXIT(
      {
        TProgramState state;
        TDyingDisplayReporter reporter;
        TRun run(state, reporter);
        run.EndAtProcessExit([&reporter] { reporter.DisplayUp = false; });
        run.StartUp();
        std::filesystem::remove_all(folder.Path());
        std::exit(1);
      },
      ::testing::ExitedWithCode(kFatalExitCode),
      "\\[log CreateForWriting \"Курсовая.txt\": File not found\\]\n"
      "\\[fatal report on stderr\\]");
  std::filesystem::create_directory(folder.Path());
}

TEST(ProcessExit, ADisplayGoneUnderTheFatalReportGivesItAgainOnStderr) {
  TTempFolder folder;
  CopySampleDataFiles(folder);
  std::filesystem::remove(kCityFileName);
  EXPECT_EXIT(
      {
        TProgramState state;
        TDyingDisplayReporter reporter;
        reporter.DieInFatalReport = true;
        TRun run(state, reporter);
        run.EndAtProcessExit([&reporter] { reporter.DisplayUp = false; });
        if (!run.StartUp()) run.End(0);
        std::_Exit(4);
      },
      ::testing::ExitedWithCode(kFatalExitCode),
      "\\[log OpenForReading \"gorod.txt\": File not found\\]\n"
      "\\[fatal report in a box\\]\n"
      "\\[fatal report on stderr\\]");
  EXPECT_EQ(folder.Read(kSheetFileName), Fixture("blank-sheet.txt"));
}

TEST(ProcessExit, AnEndedRunLeavesTheExitAlone) {
  TTempFolder folder;
  CopySampleDataFiles(folder);
  EXPECT_EXIT(
      {
        TProgramState state;
        TRecordingReporter reporter;
        TRun run(state, reporter);
        run.EndAtProcessExit({});
        run.StartUp();
        std::exit(run.End(5) + 1);
      },
      ::testing::ExitedWithCode(6), "");
  EXPECT_EQ(folder.Read(kSheetFileName), Fixture("blank-sheet.txt"));
}

}  // namespace
