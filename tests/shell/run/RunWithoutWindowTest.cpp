/*
 * Takes a whole run through one call, RunWithoutWindow, which opens the files, performs the Save
 * with the given surname and code, and ends the run. The tests start from a folder with the sample
 * data files and check the returned value, the reporter's calls and the sheet on disk. An empty
 * value means success; a failure is returned, while a warning goes to the reporter.
 */
#include "shell/run/Run.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "tests/support/DataFiles.h"
#include "tests/support/FailingFileSystem.h"
#include "tests/support/FixedClock.h"
#include "tests/support/RecordingReporter.h"
#include "tests/support/TempFolder.h"

namespace {

// Иванов in Windows-1251.
const std::string kIvanov = "\xC8\xE2\xE0\xED\xEE\xE2";

std::string GoldenSheet() { return TTempFolder::ReadFile(QUEST_FIXTURES_DIR "/sheet-23-ivanov.txt"); }

TEST(RunWithoutWindow, WritesTheSheetTheWindowWrites) {
  TTempFolder folder;
  CopySampleDataFiles(folder);
  TProgramState state;
  TFixedClock clock;
  TRecordingReporter reporter;
  EXPECT_EQ(RunWithoutWindow(state, {}, kIvanov, "23", clock, reporter), std::nullopt);
  EXPECT_EQ(folder.Read(kSheetFileName), GoldenSheet());
  EXPECT_EQ(state.SheetFile.Mode(), TChannelMode::NotOpen);
  EXPECT_TRUE(reporter.Calls.empty());
}

TEST(RunWithoutWindow, PassesTheWarningOnAndGoesOn) {
  TTempFolder folder;
  CopySampleDataFiles(folder);
  TProgramState state;
  TFixedClock clock;
  TRecordingReporter reporter;
  // "1" and "2" are digits and "a" is not, so the position counts from 1. The run still succeeds.
  EXPECT_EQ(RunWithoutWindow(state, {}, kIvanov, "12a", clock, reporter), std::nullopt);
  EXPECT_EQ(reporter.Calls, std::vector<std::string>{"warning: Error at position: 3"});
  EXPECT_EQ(state.TaskCodeText, "12a");
}

// Each failure comes back as the value, and nothing is shown for it.
TEST(RunWithoutWindow, ReturnsTheFirstFailure) {
  struct TCase {
    const char* Name;
    TFailingFileSystem::TCall Call;
    int Errno;
    std::int32_t Code;
    const char* Operation;
    const char* FileName;
    std::string Sheet;  // what the sheet holds afterwards
  };
  const TCase cases[] = {
      {"start-up: a reference file", TFailingFileSystem::TCall::OpenForReading, ENOENT, kFileNotFound, "OpenForReading",
       kConsumerFile1Name, ""},
      {"Save action: a reference list", TFailingFileSystem::TCall::Read, EIO, kOtherErrnoBase + EIO, "SkipBlanksAtEnd",
       kConsumerFile1Name, ""},
      {"end of the run: the sheet's first block", TFailingFileSystem::TCall::Write, ENOSPC, kDiskFull, "WriteText",
       kSheetFileName, ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TTempFolder folder;
    CopySampleDataFiles(folder);
    TFailingFileSystem files;
    files.FailingCall = c.Call;
    // The kind of call picks the stage: the first open for reading is in the start-up, the first
    // read comes in the Save, the first write at the end.
    files.FailAt = 1;
    files.FailWith = c.Errno;
    TProgramState state(files);
    TFixedClock clock;
    TRecordingReporter reporter;
    const std::optional<IoError> failure = RunWithoutWindow(state, {}, kIvanov, "23", clock, reporter);
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->Code, c.Code);
    EXPECT_EQ(failure->Operation, c.Operation);
    EXPECT_EQ(failure->FileName, c.FileName);
    // The sheet is created before the data files are opened, so it exists in each case. A failed
    // start-up leaves it empty here, where RunQuest would write the blank sheet.
    EXPECT_EQ(folder.Read(kSheetFileName), c.Sheet);
    EXPECT_TRUE(reporter.Calls.empty());
  }
}

}  // namespace
