#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <new>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "shell/state/ProgramState.h"
#include "shell/run/Run.h"
#include "tests/support/DataFiles.h"
#include "tests/support/FailingFileSystem.h"
#include "tests/support/RecordingReporter.h"
#include "tests/support/TempFolder.h"

namespace {

using TCall = TFailingFileSystem::TCall;

const std::string kDataFiles[] = {kConsumerFile1Name, kConsumerFile2Name, kHouseTypeFileName, kCityFileName};

std::string BlankSheet() { return TTempFolder::ReadFile(QUEST_FIXTURES_DIR "/blank-sheet.txt"); }

std::string LogLine(const std::string& operation, const std::string& file, const std::string& message) {
  return "log: " + operation + " \"" + file + "\": " + message;
}

// The run's end as the program sees it: the four data files present, a window
// phase that ends at once, and every call to the user recorded.
class EndOfRunTest : public ::testing::Test {
 protected:
  EndOfRunTest() {
    for (const std::string& name : kDataFiles) folder.Write(name, "1\r\n");
  }

  int Run() {
    return RunQuest(state, reporter, [this] {
      ++windowPhases;
      return 0;
    });
  }

  // The calls after the log lines end in exactly one fatal report.
  void ExpectLogsThenFatal(const std::vector<std::string>& logs) {
    ASSERT_EQ(reporter.Calls.size(), logs.size() + 1);
    for (std::size_t i = 0; i < logs.size(); ++i) EXPECT_EQ(reporter.Calls[i], logs[i]);
    EXPECT_TRUE(std::regex_match(reporter.Calls.back(), std::regex("fatal: Runtime error 217 at [0-9A-F]{8}")))
        << reporter.Calls.back();
  }

  void ExpectDataFilesClosed() {
    for (TTextChannel* channel : {&state.ConsumerFile1, &state.ConsumerFile2, &state.HouseTypeFile, &state.CityFile}) {
      EXPECT_EQ(channel->Mode(), TChannelMode::NotOpen) << channel->Name();
    }
  }

  std::string Sheet() const { return folder.Read(kSheetFileName); }

  TTempFolder folder;
  TFailingFileSystem files;
  TProgramState state{files};
  TRecordingReporter reporter;
  int windowPhases = 0;
};

TEST_F(EndOfRunTest, OrdinaryEndWritesTheSheetAndClosesEveryFile) {
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(windowPhases, 1);
  EXPECT_TRUE(reporter.Calls.empty());
  EXPECT_EQ(Sheet(), BlankSheet());
  ExpectDataFilesClosed();
  EXPECT_EQ(state.SheetFile.Mode(), TChannelMode::NotOpen);
}

TEST_F(EndOfRunTest, WriteFailureInTheMiddleKeepsTheWholeBlocksBeforeIt) {
  files.FailingCall = TCall::Write;
  files.FailAt = 5;  // the block of bytes 513..640, handed over within line 26's indent

  EXPECT_EQ(Run(), kFatalExitCode);
  ExpectLogsThenFatal({LogLine("WriteText", kSheetFileName, "I/O error 1005")});
  EXPECT_EQ(files.Writes, 5);  // nothing written after the failure
  EXPECT_EQ(Sheet(), BlankSheet().substr(0, 4 * 128));
  // The action ended at the failure: nothing was closed.
  EXPECT_EQ(state.CityFile.Mode(), TChannelMode::Reading);
  EXPECT_EQ(state.SheetFile.Mode(), TChannelMode::Writing);
}

TEST_F(EndOfRunTest, FailedHandOverAtCloseLeavesTheSheetOpen) {
  files.FailingCall = TCall::Write;
  files.FailAt = 12;  // eleven whole blocks, then the last 90 bytes at Close
  files.FailWith = ENOSPC;

  EXPECT_EQ(Run(), kFatalExitCode);
  ExpectLogsThenFatal({LogLine("Close", kSheetFileName, "I/O error 112")});
  EXPECT_EQ(files.LastWriteSize, 1498u - 11 * 128);
  EXPECT_EQ(Sheet(), BlankSheet().substr(0, 11 * 128));
  ExpectDataFilesClosed();
  EXPECT_EQ(state.SheetFile.Mode(), TChannelMode::Writing);
}

TEST_F(EndOfRunTest, MissingDataFileEndsTheRunWithoutAWindowButWithTheSheet) {
  for (const std::string& missing : kDataFiles) {
    SCOPED_TRACE(missing);
    TTempFolder caseFolder;
    for (const std::string& name : kDataFiles) {
      if (name != missing) caseFolder.Write(name, "1\r\n");
    }
    TProgramState caseState;
    TRecordingReporter caseReporter;
    int casePhases = 0;

    EXPECT_EQ(RunQuest(caseState, caseReporter,
                       [&] {
                         ++casePhases;
                         return 0;
                       }),
              kFatalExitCode);
    EXPECT_EQ(casePhases, 0);
    ASSERT_EQ(caseReporter.Calls.size(), 2u);
    EXPECT_EQ(caseReporter.Calls[0], LogLine("OpenForReading", missing, "File not found"));
    EXPECT_TRUE(caseReporter.Calls[1].starts_with("fatal: Runtime error 217 at "));
    // Only the channels that were opened are closed, the sheet among them, so
    // the sheet reaches the file whole.
    EXPECT_EQ(caseFolder.Read(kSheetFileName), BlankSheet());
    EXPECT_EQ(caseState.SheetFile.Mode(), TChannelMode::NotOpen);
    EXPECT_EQ(caseState.ConsumerFile1.Mode(), TChannelMode::NotOpen);
  }
}

TEST_F(EndOfRunTest, SheetThatCouldNotBeCreatedFailsAtItsFirstWrite) {
  files.FailingCall = TCall::OpenForWriting;
  files.FailAt = 1;
  files.FailWith = EACCES;

  EXPECT_EQ(Run(), kFatalExitCode);
  EXPECT_EQ(windowPhases, 0);
  ExpectLogsThenFatal({LogLine("CreateForWriting", kSheetFileName, "File access denied"),
                       LogLine("WriteText", kSheetFileName, "I/O error 105")});
  EXPECT_FALSE(folder.Exists(kSheetFileName));
}

TEST_F(EndOfRunTest, EndOfRunActionRunsOnceWhenRequestedTwice) {
  // The end of the logon requests the end of the run from inside the window
  // phase; the ordinary end then requests it again. A second action would
  // write to the closed sheet and end in the fatal report.
  const int exitCode = RunQuest(state, reporter, [this] {
    if (EnterEndOfRun(state)) RunEndOfRunAction(state);
    return 0;
  });

  EXPECT_EQ(exitCode, 0);
  EXPECT_TRUE(reporter.Calls.empty());
  EXPECT_EQ(Sheet(), BlankSheet());
  EXPECT_FALSE(EnterEndOfRun(state));
}

// A file system whose n-th write throws instead of failing, as a converter or
// an allocation deep inside the end-of-run action might.
class TThrowingFileSystem : public TFileSystem {
 public:
  int ThrowAt = 1;
  bool OutOfMemory = false;
  ssize_t Write(int fd, const void* buffer, std::size_t size) override {
    if (++Writes == ThrowAt) {
      if (OutOfMemory) throw std::bad_alloc();
      throw std::runtime_error("converter unavailable");
    }
    return TFileSystem::Write(fd, buffer, size);
  }

 private:
  int Writes = 0;
};

TEST(EndOfRun, AnythingButAFileFailureStillEndsInTheFatalReport) {
  struct {
    bool OutOfMemory;
    std::string Log;
  } const cases[] = {
      {false, "log: end of the run: converter unavailable \"Курсовая.txt\": I/O error 1014"},
      {true, "log: end of the run: std::bad_alloc \"Курсовая.txt\": I/O error 1012"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.Log);
    TTempFolder folder;
    WriteMinimalDataFiles(folder);
    TThrowingFileSystem files;
    files.ThrowAt = 2;
    files.OutOfMemory = test.OutOfMemory;
    TProgramState state(files);
    TRecordingReporter reporter;
    EXPECT_EQ(RunQuest(state, reporter, [] { return 0; }), kFatalExitCode);
    ASSERT_EQ(reporter.Calls.size(), 2u);
    EXPECT_EQ(reporter.Calls[0], test.Log);
    EXPECT_TRUE(reporter.Calls[1].starts_with("fatal: Runtime error 217 at "));
    EXPECT_EQ(folder.Read(kSheetFileName), BlankSheet().substr(0, 128));
  }
}

TEST(EndOfRun, ASecondEndRunsNothingAndGivesTheSameCode) {
  TTempFolder folder;
  TProgramState state;
  TRecordingReporter reporter;
  TRun run(state, reporter);
  EXPECT_FALSE(run.StartUp());  // no data files
  EXPECT_EQ(run.End(0), kFatalExitCode);
  const std::size_t calls = reporter.Calls.size();
  EXPECT_EQ(run.End(0), kFatalExitCode);
  EXPECT_EQ(reporter.Calls.size(), calls) << "reported twice";
  EXPECT_EQ(folder.Read(kSheetFileName), BlankSheet());
}

TEST(EndOfRun, ASheetRemovedDuringTheWindowPhaseIsWrittenUnderItsName) {
  TTempFolder folder;
  WriteMinimalDataFiles(folder);
  TProgramState state;
  TRecordingReporter reporter;
  EXPECT_EQ(RunQuest(state, reporter,
                     [] {
                       std::filesystem::remove(kSheetFileName);
                       return 0;
                     }),
            0);
  EXPECT_TRUE(reporter.Calls.empty());
  EXPECT_EQ(folder.Read(kSheetFileName), BlankSheet());
}

}  // namespace
