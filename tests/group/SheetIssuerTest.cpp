/*
 * Issues sheets into a real temporary folder and compares the bytes with fixtures, or the error
 * text with the exact message expected. Each test makes a TTempFolder first: while it lives it is
 * the current folder, so a relative target such as "out.txt" lands in it and Listing shows what
 * was left behind. A fixed clock keeps codes drawn from the time the same on each run, and the
 * recording reporter shows which warnings were given. RedrawSheet is held to the same fixtures as
 * IssueSheet, but must return the bytes and leave the folder empty.
 */
#include "group/SheetIssuer.h"

#include <cerrno>
#include <csignal>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "group/FilesInMemory.h"
#include "common/GroupError.h"
#include "group/Interruption.h"
#include "tests/group/GroupSupport.h"
#include "tests/support/FailingFileSystem.h"
#include "tests/support/RecordingReporter.h"

namespace {

using ::testing::ThrowsMessage;

// Иванов in Windows-1251.
const std::string kIvanov = "\xC8\xE2\xE0\xED\xEE\xE2";

// The sheet line that prints the code, as Windows-1251 bytes.
std::string CodeLine(const std::string& sheet) {
  const std::string prefix = "\xD8\xE8\xF4\xF0 \xE7\xE0\xE4\xE0\xED\xE8\xFF :  ";  // "Шифр задания :  "
  const std::size_t start = sheet.find(prefix);
  // A sheet without the line gives a value no case expects, so the comparison fails with readable
  // text and no position is worked out from npos.
  if (start == std::string::npos) return "(none)";
  const std::size_t from = start + prefix.size();
  // The code runs from the end of the 16-byte prefix to the line break. With no break after it the
  // count is still larger than what remains, and substr then takes everything to the end.
  return sheet.substr(from, sheet.find("\r\n", from) - from);
}

TSheetRequest Request(const std::string& code, const std::string& target = "out.txt") {
  TSheetRequest request;
  request.Surname = kIvanov;
  request.TaskCode = code;
  request.DataFolder = kSampleData;
  request.Target = target;
  return request;
}

TEST(CliIssue, WritesTheWindowsSheetAndNothingElse) {
  TTempFolder folder;
  TFixedClock clock;
  TRecordingReporter reporter;
  EXPECT_EQ(IssueSheet(Request("23"), clock, reporter), "23");
  EXPECT_EQ(folder.Read("out.txt"), Fixture("sheet-23-ivanov.txt"));
  // The whole listing is compared, not just the presence of the sheet, so a temporary file left
  // beside it fails the test.
  EXPECT_EQ(Listing(folder.Path()), std::vector<std::string>{"out.txt"});
  EXPECT_TRUE(reporter.Calls.empty());
}

// Code 23 gives the hand-checked sheet with either family's rounding. Code
// -999530 is the first that the families draw differently: its Intel sheet
// was written by an Intel unit's own FSIN and FCOS (family 6, model 167,
// quest-cli issue --rounding x87), not by the table, and the default
// rounding gives another.
TEST(CliIssue, WritesTheSheetOfTheRoundingAskedFor) {
  TTempFolder folder;
  TFixedClock clock;
  TRecordingReporter reporter;
  for (const TRounding rounding : kRoundingFamilies) {
    // Each family gets a file name of its own, because without Force a second sheet under the same
    // name would be refused.
    const std::string name = std::string(RoundingName(rounding)) + "-23.txt";
    TSheetRequest request = Request("23", name);
    request.Rounding = rounding;
    EXPECT_EQ(IssueSheet(request, clock, reporter), "23");
    EXPECT_EQ(folder.Read(name), Fixture("sheet-23-ivanov.txt")) << name;
  }
  TSheetRequest intel = Request("-999530", "intel.txt");
  intel.Rounding = TRounding::Intel;
  IssueSheet(intel, clock, reporter);
  EXPECT_EQ(folder.Read("intel.txt"), Fixture("sheet-999530-ivanov-intel.txt"));
  IssueSheet(Request("-999530", "default.txt"), clock, reporter);
  // Guards the comparison above: if both roundings drew the same sheet for this code, the Intel
  // fixture would prove nothing about the rounding asked for.
  EXPECT_NE(folder.Read("default.txt"), folder.Read("intel.txt"));
  EXPECT_TRUE(reporter.Calls.empty());
}

TEST(CliIssue, CompletesTheCodeAsTheWindowDoes) {
  struct TCase {
    const char* Typed;
    const char* Printed;
    // The reports expected, in order; an empty list means that the code is completed or cut
    // without a word.
    std::vector<std::string> Calls;
  };
  // An empty code is filled in, eight characters are cut to the first seven, and "12a" is printed
  // as typed with a warning. The position in the warning counts from 1: the "a" is character 3.
  const TCase cases[] = {
      {"", "4783117", {}},  // from the clock: 14.12.2024 10:25:37.123
      {"12345678", "1234567", {}},
      {"12a", "12a", {"warning: Error at position: 3"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Typed);
    // A new folder for each case, since all of them write out.txt and none sets Force.
    TTempFolder folder;
    TFixedClock clock;
    TRecordingReporter reporter;
    EXPECT_EQ(IssueSheet(Request(c.Typed), clock, reporter), c.Printed);
    EXPECT_EQ(CodeLine(folder.Read("out.txt")), c.Printed);
    EXPECT_EQ(reporter.Calls, c.Calls);
  }
}

TEST(CliIssue, KeepsAnExistingSheetUnlessForced) {
  TTempFolder folder;
  TFixedClock clock;
  TRecordingReporter reporter;
  folder.Write("out.txt", "handed in last week");
  EXPECT_THAT([&] { IssueSheet(Request("23"), clock, reporter); },
              ThrowsMessage<GroupError>("out.txt: already exists (--force replaces it)"));
  EXPECT_EQ(folder.Read("out.txt"), "handed in last week");
  // The refusal must also leave no temporary file beside the old sheet.
  EXPECT_EQ(Listing(folder.Path()), std::vector<std::string>{"out.txt"});

  TSheetRequest forced = Request("23");
  forced.Force = true;
  IssueSheet(forced, clock, reporter);
  EXPECT_EQ(folder.Read("out.txt"), Fixture("sheet-23-ivanov.txt"));
}

TEST(CliIssue, NeverReplacesASheetThatARunningWindowHolds) {
  TTempFolder folder;
  TFixedClock clock;
  TRecordingReporter reporter;
  TTextChannel window;  // the window program holds its sheet locked while it runs
  window.CreateForWriting("out.txt");
  window.WriteText("drawn so far");
  TSheetRequest forced = Request("23");
  // Force is set so that the lock is what refuses here; without it the existing file alone would
  // be reason enough, and the lock would go untested.
  forced.Force = true;
  EXPECT_THAT([&] { IssueSheet(forced, clock, reporter); },
              ThrowsMessage<GroupError>("out.txt: held by a running program (close it first)"));
  window.Close();
  EXPECT_EQ(folder.Read("out.txt"), "drawn so far");
  EXPECT_EQ(Listing(folder.Path()), std::vector<std::string>{"out.txt"});
}

// Each failure names the file and the cause and leaves the folder as it was.
TEST(CliIssue, AFailureLeavesNothingHalfWritten) {
  struct TCase {
    const char* Name;
    TFailingFileSystem::TCall Call;
    // Counts the calls of the chosen kind from 1. Opening for reading with 3 fails on massiv3.txt,
    // the third reference file, while the first two open normally.
    int FailAt;
    int Errno;
    // The system's error number reaches the user in other words: EACCES as "File access denied",
    // ENOSPC as I/O error 112 and EIO as I/O error 1005.
    std::string Message;
  };
  const TCase cases[] = {
      {"sheet cannot be created", TFailingFileSystem::TCall::OpenForWriting, 1, EACCES,
       "out.txt: cannot create: File access denied"},
      {"disk full in the middle", TFailingFileSystem::TCall::Write, 3, ENOSPC,
       "out.txt: cannot write: I/O error 112 (disk full)"},
      // closes: the temporary file's own descriptor, the four reference
      // files, the sheet, then the descriptor that makes it durable
      {"sheet cannot be closed", TFailingFileSystem::TCall::Close, 6, EIO,
       "out.txt: cannot close: I/O error 1005 (Input/output error)"},
      {"reference file unreadable", TFailingFileSystem::TCall::OpenForReading, 3, EACCES,
       (kSampleData / "massiv3.txt").string() + ": cannot open for reading: File access denied"},
      {"reference file read error", TFailingFileSystem::TCall::Read, 1, EIO,
       (kSampleData / "massiv1.txt").string() + ": cannot read: I/O error 1005 (Input/output error)"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TTempFolder folder;
    TFixedClock clock;
    TRecordingReporter reporter;
    // Made anew for each case, so that the count of calls starts again and FailAt means the same
    // in each.
    TFailingFileSystem files;
    files.FailingCall = c.Call;
    files.FailAt = c.FailAt;
    files.FailWith = c.Errno;
    EXPECT_THAT([&] { IssueSheet(Request("23"), clock, reporter, files); }, ThrowsMessage<GroupError>(c.Message));
    EXPECT_TRUE(Listing(folder.Path()).empty());
  }
}

TEST(CliIssue, ForceReplacesRegularFilesOnly) {
  TTempFolder folder;
  TFixedClock clock;
  TRecordingReporter reporter;
  // Asserted, because without the FIFO its name would be free and the sheet would simply be
  // written there. The name is relative and so falls in the temporary folder.
  ASSERT_EQ(::mkfifo("fifo.txt", 0600), 0);
  std::filesystem::create_symlink("/dev/null", "null.txt");
  std::filesystem::create_directory("folder.txt");
  // null.txt is a link to a device, so the refusal must hold for what a link leads to and not only
  // for the name itself.
  for (const char* target : {"fifo.txt", "null.txt", "folder.txt"}) {
    SCOPED_TRACE(target);
    TSheetRequest forced = Request("23", target);
    forced.Force = true;
    EXPECT_THAT(
        [&] { IssueSheet(forced, clock, reporter); },
        ThrowsMessage<GroupError>(std::string(target) + ": not a regular file (--force replaces regular files only)"));
  }
  // Listing gives names in sorted order, not in the order of creation. The extra parentheses keep
  // the macro from taking the commas in the braces as separators of its arguments.
  EXPECT_EQ(Listing(folder.Path()), (std::vector<std::string>{"fifo.txt", "folder.txt", "null.txt"}));
}

// A signal noted while the sheet was drawn: the sheet is not put in place.
TEST(CliIssue, AnInterruptionLeavesNothing) {
  TTempFolder folder;
  TFixedClock clock;
  TRecordingReporter reporter;
  NoteInterruption(SIGTERM);
  EXPECT_THAT([&] { IssueSheet(Request("23"), clock, reporter); },
              ThrowsMessage<Interruption>("out.txt: interrupted before it was written"));
  // The note outlives the call that it stopped. Left set, it would interrupt later tests in the
  // same process.
  NoteInterruption(0);
  EXPECT_TRUE(Listing(folder.Path()).empty());
}

TEST(CliIssue, NamesAFolderItCannotWriteIn) {
  TTempFolder folder;
  TFixedClock clock;
  TRecordingReporter reporter;
  // An ordinary file standing where the second target needs a folder; the first target's folder
  // does not exist at all.
  folder.Write("plain-file", "");
  for (const char* target : {"missing/out.txt", "plain-file/out.txt"}) {
    SCOPED_TRACE(target);
    // Caught by hand because only the start of the message is compared: the cause after the colon
    // comes from the system and need not be the same for both targets.
    try {
      IssueSheet(Request("23", target), clock, reporter);
      ADD_FAILURE() << "wrote into " << target;
    } catch (const GroupError& error) {
      const std::string folderName = std::filesystem::path(target).parent_path().string();
      // rfind from position 0 can match only at the very start, so this is a prefix test. For
      // "missing/out.txt" the message must begin with "missing: cannot write in this folder: ".
      EXPECT_EQ(std::string(error.what()).rfind(folderName + ": cannot write in this folder: ", 0), 0u) << error.what();
    }
  }
  EXPECT_EQ(Listing(folder.Path()), std::vector<std::string>{"plain-file"});
}

TEST(CliIssue, RedrawsInMemoryTheSheetItWouldWrite) {
  TTempFolder folder;
  TFixedClock clock;
  TRecordingReporter reporter;
  EXPECT_EQ(RedrawSheet(kIvanov, "23", kSampleData, clock, reporter), Fixture("sheet-23-ivanov.txt"));
  EXPECT_TRUE(Listing(folder.Path()).empty());
  // The folder name is relative to the empty temporary folder, and the message names the first
  // reference file that was looked for in it.
  EXPECT_THAT([&] { RedrawSheet(kIvanov, "23", "nowhere", clock, reporter); },
              ThrowsMessage<GroupError>("nowhere/massiv1.txt: cannot open for reading: File not found"));
}

TEST(CliIssue, DrawsFromTheReferenceFilesAsReadOnce) {
  TTempFolder folder;
  // Works on a copy, since the test goes on to change one reference file and remove another.
  CopySampleDataFiles(folder);
  TFixedClock clock;
  TRecordingReporter reporter;
  // Must be made before the files are changed below: it holds their bytes as they are at this
  // moment.
  TReferenceFilesInMemory references(folder.Path(), SystemFileSystem());
  EXPECT_EQ(references.Listing(), kSampleListing);
  // Changed or gone on disk after the reading: the sheets are still drawn
  // from the bytes the listing sums.
  folder.Write(kConsumerFile1Name, "1\r\n");
  std::filesystem::remove(folder.Path() / kCityFileName);
  EXPECT_EQ(RedrawSheet(kIvanov, "23", folder.Path(), clock, reporter, kDefaultRounding, references),
            Fixture("sheet-23-ivanov.txt"));
  TSheetRequest request = Request("23", (folder.Path() / "out.txt").string());
  request.DataFolder = folder.Path();
  // The in-memory references go in where a file system is taken, yet the sheet itself still
  // reaches the disk, where the next check reads it.
  IssueSheet(request, clock, reporter, references);
  EXPECT_EQ(TTempFolder::ReadFile(folder.Path() / "out.txt"), Fixture("sheet-23-ivanov.txt"));
  // Read from disk, the same call fails on the missing file.
  EXPECT_THROW(RedrawSheet(kIvanov, "23", folder.Path(), clock, reporter), GroupError);
}

}  // namespace
