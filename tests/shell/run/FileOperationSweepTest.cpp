// Every file operation of the window program's run, failed once each. The run
// is the core's part of it: the start-up, a Save of "Иванов" with code 23
// while the window would be up, and the end of the run. A first run without
// a fault counts the operations; then the run is repeated once per operation
// with exactly that one failing, and each time the outcome must be one the
// program allows: the fatal report with exit code 217 when the start-up or
// the end of the run failed, the error box with the window still usable when
// the Save failed; the reference files unchanged; and the sheet the whole
// blank sheet, a whole sheet, or only whole 128-byte blocks of the sheet it
// was writing, never anything else.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "generator/SaveAction.h"
#include "shell/run/Run.h"
#include "tests/support/DataFiles.h"
#include "tests/support/FailingFileSystem.h"
#include "tests/support/RecordingReporter.h"
#include "tests/support/TempFolder.h"

namespace {

using TCall = TFailingFileSystem::TCall;

// "Иванов" in Windows-1251.
const std::string kIvanov = "\xC8\xE2\xE0\xED\xEE\xE2";
const char* const kReferenceFiles[] = {kConsumerFile1Name, kConsumerFile2Name, kHouseTypeFileName, kCityFileName};

std::string Fixture(const std::string& name) { return TTempFolder::ReadFile(QUEST_FIXTURES_DIR "/" + name); }

std::string SampleFile(const std::string& name) { return TTempFolder::ReadFile(QUEST_SOURCE_DIR "/data/" + name); }

// A clock that must not be asked: the code is given.
class TNoClock : public TClock {
 public:
  TLocalTime Now() override {
    ADD_FAILURE() << "the clock was read";
    return {};
  }
};

// What one run left behind.
struct TOutcome {
  int ExitCode = -1;
  bool StartedUp = false;
  bool SaveCompleted = false;
  std::vector<std::string> Reports;  // the reporter's calls
  std::vector<std::string> Calls;    // the file operations, in order
  bool SheetExists = false;
  std::string Sheet;
  std::vector<std::string> ReferenceFiles;
};

// One run, in a fresh folder with the sample reference files; the n-th file
// operation fails when failAt is n, none when it is 0. With removeSheet, the
// sheet is removed while the window would be up, after the Save.
TOutcome RunOnce(int failAt, bool removeSheet) {
  TTempFolder folder;
  CopySampleDataFiles(folder);
  TOutcome outcome;
  TFailingFileSystem files;
  files.FailingCall = TCall::Any;
  files.FailAt = failAt;
  {
    TProgramState state(files);
    TRecordingReporter reporter;
    TNoClock clock;
    TRun run(state, reporter);
    outcome.StartedUp = run.StartUp();
    if (outcome.StartedUp) {
      outcome.SaveCompleted = RunSaveAction(state, kIvanov, "23", clock, reporter);
      if (removeSheet) std::filesystem::remove(kSheetFileName);
    }
    outcome.ExitCode = run.End(0);
    outcome.Reports = reporter.Calls;
  }
  outcome.Calls = files.Log;
  outcome.SheetExists = folder.Exists(kSheetFileName);
  if (outcome.SheetExists) outcome.Sheet = folder.Read(kSheetFileName);
  for (const char* name : kReferenceFiles) outcome.ReferenceFiles.push_back(folder.Read(name));
  return outcome;
}

bool WholeBlocksOf(const std::string& sheet, const std::string& whole) {
  return sheet.size() % 128 == 0 && whole.starts_with(sheet);
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(text.substr(start, end - start));
  }
  if (start != text.size()) lines.push_back(text.substr(start));
  return lines;
}

// A whole sheet, of whatever the state held: 51 lines, each ended by CR LF;
// the lines without values as in every sheet, and every line with values led
// by the text that stands before its first value in every sheet. The surname
// and the code are those of the Save, which takes them before any file.
void ExpectWholeSheet(const std::string& sheet) {
  const std::vector<std::string> blank = Lines(Fixture("blank-sheet.txt"));
  const std::vector<std::string> drawn = Lines(Fixture("sheet-23-ivanov.txt"));
  const std::vector<std::string> lines = Lines(sheet);
  ASSERT_TRUE(sheet.ends_with("\r\n"));
  ASSERT_EQ(lines.size(), 51u);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE("line " + std::to_string(i + 1));
    const auto differ = std::mismatch(blank[i].begin(), blank[i].end(), drawn[i].begin(), drawn[i].end());
    const std::string common(blank[i].begin(), differ.first);
    EXPECT_TRUE(lines[i].starts_with(common)) << lines[i];
    if (blank[i] == drawn[i] || i == 5 || i == 46) {
      EXPECT_EQ(lines[i], drawn[i]);
    }
  }
}

const std::regex kFatalReport("fatal: Runtime error 217 at [0-9A-F]{8}");

class FileOperationSweep : public testing::TestWithParam<bool> {};

TEST_P(FileOperationSweep, EveryOperationFailedOnceLeavesAnAllowedOutcome) {
  const bool removeSheet = GetParam();
  const std::string expected = Fixture("sheet-23-ivanov.txt");
  const std::string blank = Fixture("blank-sheet.txt");

  const TOutcome clean = RunOnce(0, removeSheet);
  ASSERT_EQ(clean.ExitCode, 0);
  ASSERT_TRUE(clean.SaveCompleted);
  ASSERT_TRUE(clean.Reports.empty());
  ASSERT_EQ(clean.Sheet, expected);
  const int operations = static_cast<int>(clean.Calls.size());
  // Five opens and locks, a read of every block of the reference files, the
  // sheet's 12 blocks, five closes: far more than 40.
  ASSERT_GT(operations, 40);

  for (int n = 1; n <= operations; ++n) {
    SCOPED_TRACE("failing operation " + std::to_string(n) + " of " + std::to_string(operations) + ": " +
                 clean.Calls[n - 1]);
    const TOutcome run = RunOnce(n, removeSheet);

    // The run is the same up to the failing operation.
    ASSERT_GE(run.Calls.size(), static_cast<std::size_t>(n));
    EXPECT_TRUE(std::equal(run.Calls.begin(), run.Calls.begin() + n, clean.Calls.begin()));
    for (std::size_t i = 0; i < std::size(kReferenceFiles); ++i) {
      EXPECT_EQ(run.ReferenceFiles[i], SampleFile(kReferenceFiles[i])) << kReferenceFiles[i];
    }
    const auto errorBoxes = std::count_if(run.Reports.begin(), run.Reports.end(),
                                          [](const std::string& r) { return r.starts_with("error box: "); });
    const bool fatal = !run.Reports.empty() && std::regex_match(run.Reports.back(), kFatalReport);

    if (!run.StartedUp) {
      // The window is never shown: the fatal report, and the blank sheet or
      // its blocks, or no sheet when it could not be created.
      EXPECT_EQ(run.ExitCode, kFatalExitCode);
      EXPECT_TRUE(fatal);
      EXPECT_EQ(errorBoxes, 0);
      if (run.SheetExists) {
        EXPECT_TRUE(run.Sheet == blank || WholeBlocksOf(run.Sheet, blank)) << run.Sheet.size() << " bytes";
      }
    } else if (!run.SaveCompleted) {
      // The error box, and the window stays: the run ends as usual later,
      // with a whole sheet of what the Save had drawn.
      EXPECT_EQ(errorBoxes, 1);
      EXPECT_TRUE(run.Reports.back().starts_with("error box: ")) << run.Reports.back();
      EXPECT_EQ(run.ExitCode, 0);
      ASSERT_TRUE(run.SheetExists);
      ExpectWholeSheet(run.Sheet);
    } else {
      // The end of the run, or nothing that mattered, failed: the drawn sheet
      // whole with exit code 0, or the fatal report with the blocks written
      // before the failure (all of them when only the last release failed).
      EXPECT_EQ(errorBoxes, 0);
      if (run.ExitCode == 0) {
        EXPECT_TRUE(run.Reports.empty());
        EXPECT_TRUE(run.SheetExists);
        EXPECT_EQ(run.Sheet, expected);
      } else {
        EXPECT_EQ(run.ExitCode, kFatalExitCode);
        EXPECT_TRUE(fatal);
        if (run.SheetExists) {
          EXPECT_TRUE(run.Sheet == expected || WholeBlocksOf(run.Sheet, expected)) << run.Sheet.size() << " bytes";
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Runs, FileOperationSweep, testing::Values(false, true), [](const auto& info) {
  return info.param ? std::string("SheetRemovedDuringTheWindowPhase") : std::string("Ordinary");
});

}  // namespace
