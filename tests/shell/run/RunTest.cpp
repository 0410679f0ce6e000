/*
 * Drives RunQuest through a whole run in a temporary folder, with a callback in the window's
 * place. What the callback returns has to come back as the exit code, and a start-up that cannot
 * take the sheet has to end fatally before the callback is called.
 */
#include "shell/run/Run.h"

#include <gtest/gtest.h>

#include <regex>

#include "shell/files/TextChannel.h"
#include "tests/support/RecordingReporter.h"
#include "tests/support/DataFiles.h"
#include "tests/support/TempFolder.h"

namespace {

TEST(Run, AnOrdinaryEndGivesTheWindowsExitCode) {
  TTempFolder folder;
  WriteMinimalDataFiles(folder);
  TProgramState state;
  TRecordingReporter reporter;
  int windowRuns = 0;
  // The comma expression counts the call and still returns 0 as the window's exit code.
  EXPECT_EQ(RunQuest(state, reporter, [&] { return ++windowRuns, 0; }), 0);
  EXPECT_EQ(windowRuns, 1);
  EXPECT_TRUE(reporter.Calls.empty());
  EXPECT_EQ(state.SheetFile.Mode(), TChannelMode::NotOpen);
  EXPECT_EQ(state.CityFile.Mode(), TChannelMode::NotOpen);
  EXPECT_EQ(RunQuest(state, reporter, [] { return 5; }), 5) << "a second run does nothing but the window";
}

TEST(Run, ASheetLockedByAnotherCopyIsLeftWholeAndTheRunEndsFatally) {
  TTempFolder folder;
  WriteMinimalDataFiles(folder);
  folder.Write(kSheetFileName, "the other copy's sheet");
  // This channel stays open for the whole test; its hold on the sheet makes the start-up's create
  // fail with error 32.
  TTextChannel otherCopy;
  otherCopy.OpenForReading(kSheetFileName);

  TProgramState state;
  TRecordingReporter reporter;
  bool windowShown = false;
  EXPECT_EQ(RunQuest(state, reporter, [&] { return windowShown = true, 0; }), 217);
  EXPECT_FALSE(windowShown);
  EXPECT_EQ(folder.Read(kSheetFileName), "the other copy's sheet");
  ASSERT_GE(reporter.Calls.size(), 2u);
  EXPECT_EQ(reporter.Calls.front(), "log: CreateForWriting \"Курсовая.txt\": I/O error 32");
  EXPECT_TRUE(std::regex_match(reporter.Calls.back(), std::regex("fatal: Runtime error 217 at [0-9A-F]{8}")))
      << reporter.Calls.back();
}

}  // namespace
