/*
 * Checks how a group's task sheets are issued, from small helpers that name files and count codes
 * up to whole runs of IssueBatch on real files. Such a run writes a roster into a TTempFolder,
 * takes the common Request, changes what the case needs and calls IssueBatch with a fixed clock
 * and a recording reporter. What the folder then holds is compared as a full sorted listing, so a
 * leftover file fails a test just as a missing one does. Failures are provoked by bad input, files
 * already in place, a file system told to fail, a lock the test holds, and a signal noted from the
 * progress callback.
 */
#include "cli/Batch.h"

#include <gtest/gtest.h>

#include <csignal>

#include "cli/CliError.h"
#include "cli/Interruption.h"
#include "cli/Register.h"
#include "tests/cli/CliSupport.h"
#include "tests/support/FailingFileSystem.h"
#include "tests/support/RecordingReporter.h"

namespace {

// The ordinal is padded to as many digits as the roster's count has, but at least two: 7 of 9
// gives "07", 12 of 100 gives "012", 123 of 10000 gives "00123".
TEST(CliBatch, NamesSortInRosterOrderAndNeverCollide) {
  const std::tuple<std::size_t, std::size_t, std::string, std::string> cases[] = {
      {1, 30, "Иванов", "01-Иванов.txt"},
      {7, 9, "Lee", "07-Lee.txt"},
      {12, 100, "Lee", "012-Lee.txt"},
      {123, 10000, "Ли", "00123-Ли.txt"},
      {3, 30, "a/b\\c:d*e?f\"g<h>i|j", "03-a_b_c_d_e_f_g_h_i_j.txt"},
      {4, 30, std::string(41, 'x'), "04-" + std::string(41, 'x') + ".txt"},
      // 41 two-byte letters are 82 bytes: cut to 80, between letters
      {5, 30, [] { std::string s; for (int i = 0; i < 41; ++i) s += "Ж"; return s; }(),
       [] { std::string s = "05-"; for (int i = 0; i < 40; ++i) s += "Ж"; return s + ".txt"; }()},
  };
  for (const auto& [ordinal, count, surname, name] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(SheetFileName(ordinal, count, surname), name);
  }
  // A roster of 120 where everyone is called Lee.
  std::vector<std::string> names;
  // With a count of 120 the ordinals take three digits, so "009" sorts before "010"; unpadded,
  // "10" would come before "9".
  for (std::size_t i = 1; i <= 120; ++i) names.push_back(SheetFileName(i, 120, "Lee"));
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  // Equal names stand side by side in a sorted list, so comparing neighbours is enough to find a
  // duplicate.
  EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
}

TEST(CliBatch, CodesCountUpAndWrapWithinSevenDigits) {
  EXPECT_EQ(BatchCodes(23, 3), (std::vector<std::string>{"23", "24", "25"}));
  // After 9999999 the next code is 0, written without leading zeros.
  EXPECT_EQ(BatchCodes(9999998, 3), (std::vector<std::string>{"9999998", "9999999", "0"}));
  TFixedClock clock;
  EXPECT_EQ(FirstCodeFromClock(clock), 4783117);
}

TEST(CliBatch, DefaultFolderIsNamedAfterTheRoster) {
  // The roster's extension is dropped. A roster without one gets ".sheets" added, since the bare
  // name would be the path of the roster file itself.
  EXPECT_EQ(DefaultOutFolder("groups/41.txt"), "groups/41");
  EXPECT_EQ(DefaultOutFolder("group"), "group.sheets");
}

// A roster with a blank line, a duplicate and blanks around a name.
const char* const kRoster = "Иванов\r\n\r\nПетров\r\n  Иванов \r\n";

// The paths are relative, and the tests mix folder.Write with plain calls such as Listing("out"),
// so a TTempFolder must exist first and be the current directory. Force is left unset here; tests
// that need it set it on their own copy.
TBatchRequest Request() {
  TBatchRequest request;
  request.Roster = "group.txt";
  request.DataFolder = kSampleData;
  request.OutFolder = "out";
  request.FirstCode = 23;
  request.Separator = ';';
  return request;
}

TEST(CliBatch, IssuesOneSheetPerStudentAndTheRegister) {
  TTempFolder folder;
  folder.Write("group.txt", kRoster);
  TFixedClock clock;
  TRecordingReporter reporter;
  std::vector<std::pair<std::size_t, std::size_t>> progress;
  // The callback records every report, which pins both the order and the total: the total is the 3
  // students, not the 4 roster lines.
  const TBatchResult result = IssueBatch(Request(), clock, reporter, [&](std::size_t done, std::size_t total) {
    progress.emplace_back(done, total);
  });
  EXPECT_EQ(result.Sheets, 3u);
  EXPECT_EQ(result.FirstCode, "23");
  EXPECT_EQ(result.LastCode, "25");
  EXPECT_EQ(result.Fingerprint, kSampleFingerprint);
  EXPECT_EQ(progress, (std::vector<std::pair<std::size_t, std::size_t>>{{1, 3}, {2, 3}, {3, 3}}));
  // Each sheet is numbered by its roster line, as the register's first column says.
  EXPECT_EQ(Listing("out"), (std::vector<std::string>{"01-Иванов.txt", "03-Петров.txt", "04-Иванов.txt",
                                                      "reference-files.sha256", "register.csv"}));
  EXPECT_EQ(folder.Read("out/01-Иванов.txt"), Fixture("sheet-23-ivanov.txt"));
  // The surname is the same, so the sheets can differ only through their codes, 23 and 25.
  EXPECT_NE(folder.Read("out/04-Иванов.txt"), folder.Read("out/01-Иванов.txt"));
  EXPECT_EQ(folder.Read("out/register.csv"),
            "\xEF\xBB\xBF"
            "line;surname;code;file\r\n"
            "1;Иванов;23;01-Иванов.txt\r\n"
            "3;Петров;24;03-Петров.txt\r\n"
            "4;Иванов;25;04-Иванов.txt\r\n");
  EXPECT_EQ(folder.Read("out/reference-files.sha256"), kSampleListing);
  EXPECT_TRUE(reporter.Calls.empty());
}

// Students whose codes would give the same variant are named, all of a group
// in one warning. (No two codes of the code space share a variant, as the
// survey shows, so the variants here are made alike.)
TEST(CliBatch, WarnsOfStudentsWhoWouldGetTheSameVariant) {
  const std::vector<TRosterEntry> entries = {
      {1, "Иванов", ""}, {3, "Петров", ""}, {4, "Сидорова", ""}, {6, "Кузнецов", ""}, {7, "Попов", ""}};
  const std::vector<std::string> codes = {"23", "24", "25", "26", "27"};
  std::vector<TDrawnVariant> variants;
  // Variants drawn from the real codes come first, to show that different variants give no
  // warning.
  for (const std::string& code : codes) variants.push_back(DrawnVariantOf(std::stoi(code)));
  EXPECT_TRUE(SameVariantWarnings(entries, codes, variants).empty());
  variants[3] = variants[1];
  EXPECT_EQ(SameVariantWarnings(entries, codes, variants),
            std::vector<std::string>{"roster lines 3 and 6 (Петров, Кузнецов) get the same variant, codes 24 and 26"});
  variants[4] = variants[1];
  variants[2] = variants[0];
  EXPECT_EQ(SameVariantWarnings(entries, codes, variants),
            (std::vector<std::string>{
                "roster lines 1 and 4 (Иванов, Сидорова) get the same variant, codes 23 and 25",
                "roster lines 3, 6 and 7 (Петров, Кузнецов, Попов) get the same variant, codes 24, 26 and 27"}));
}

TEST(CliBatch, WritesNothingOverAnEarlierBatchUnlessForced) {
  TTempFolder folder;
  folder.Write("group.txt", kRoster);
  // Two of the five files the batch would write are put there beforehand. The message names the
  // sheet and only counts the register.
  std::filesystem::create_directory("out");
  folder.Write("out/03-Петров.txt", "handed in");
  folder.Write("out/register.csv", "kept");
  TFixedClock clock;
  TRecordingReporter reporter;
  try {
    IssueBatch(Request(), clock, reporter);
    FAIL() << "overwrote without --force";
  } catch (const CliError& error) {
    EXPECT_EQ(std::string(error.what()),
              "out/03-Петров.txt: already exists, and 1 more of the batch's files (--force replaces "
              "them); nothing written");
  }
  EXPECT_EQ(Listing("out"), (std::vector<std::string>{"03-Петров.txt", "register.csv"}));
  EXPECT_EQ(folder.Read("out/03-Петров.txt"), "handed in");

  TBatchRequest forced = Request();
  forced.Force = true;
  IssueBatch(forced, clock, reporter);
  // Three sheets, the register and the listing of reference files.
  EXPECT_EQ(Listing("out").size(), 5u);
  EXPECT_NE(folder.Read("out/03-Петров.txt"), "handed in");
  EXPECT_NE(folder.Read("out/register.csv"), "kept");
}

TEST(CliBatch, BadInputIsNamedAndLeavesNoFolderBehind) {
  struct TCase {
    const char* Name;
    std::string Roster;
    std::filesystem::path Data;
    std::filesystem::path Out;
    std::string Message;
  };
  // In the second case 0xC8 0xE2 is not valid UTF-8, but both bytes are letters in Windows-1251.
  // Byte 0x98 has no character there, hence column 3. In the last case group.txt is a file, so no
  // folder can be made under it.
  const TCase cases[] = {
      {"empty roster", "\r\n\r\n", kSampleData, "out",
       "group.txt: no surnames (the roster is empty or holds only blank lines)"},
      {"invalid byte", "\xC8\xE2\x98\r\n", kSampleData, "out",
       "group.txt: line 1, column 3: byte 0x98 is neither UTF-8 nor Windows-1251 text"},
      {"reference file missing", kRoster, "nowhere", "out",
       "nowhere/massiv1.txt: cannot open for reading: No such file or directory"},
      {"output under a plain file", kRoster, kSampleData, "group.txt/out",
       "group.txt/out: cannot create the folder: Not a directory"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TTempFolder folder;
    folder.Write("group.txt", c.Roster);
    TBatchRequest request = Request();
    request.DataFolder = c.Data;
    request.OutFolder = c.Out;
    TFixedClock clock;
    TRecordingReporter reporter;
    try {
      IssueBatch(request, clock, reporter);
      // ADD_FAILURE lets the loop go on to the remaining cases, where FAIL would leave the whole
      // test.
      ADD_FAILURE() << "issued";
    } catch (const CliError& error) {
      EXPECT_EQ(std::string(error.what()), c.Message);
    }
    // The listing is of the temporary folder itself, so an empty "out" left behind would show as
    // well.
    EXPECT_EQ(Listing(folder.Path()), std::vector<std::string>{"group.txt"});
  }
}

}  // namespace

namespace {

TEST(CliBatch, AFailurePartWaySaysWhatWasWritten) {
  TTempFolder folder;
  folder.Write("group.txt", kRoster);
  TFailingFileSystem files;
  files.FailingCall = TFailingFileSystem::TCall::Rename;
  files.FailAt = 2;
  TFixedClock clock;
  TRecordingReporter reporter;
  try {
    // The empty braces stand for no progress callback, needed here only to reach the file system
    // parameter.
    IssueBatch(Request(), clock, reporter, {}, files);
    FAIL() << "no failure";
  } catch (const CliError& error) {
    EXPECT_EQ(std::string(error.what()),
              "out/03-Петров.txt: cannot put in place: Input/output error; 1 of 3 sheets were written, "
              "no register");
  }
  // The exact listing also shows that no temporary file of the failed sheet or of the later one
  // remains.
  EXPECT_EQ(Listing("out"), std::vector<std::string>{"01-Иванов.txt"});
  EXPECT_EQ(folder.Read("out/01-Иванов.txt"), Fixture("sheet-23-ivanov.txt"));
}

// A signal after the first sheet: the sheets in place stay whole, the ones
// drafted are removed, and no register is written.
TEST(CliBatch, AnInterruptionLeavesWholeSheetsAndNoHiddenFiles) {
  TTempFolder folder;
  folder.Write("group.txt", kRoster);
  TFixedClock clock;
  TRecordingReporter reporter;
  try {
    IssueBatch(Request(), clock, reporter, [](std::size_t done, std::size_t) {
      // The signal is noted from inside the run, once the first sheet is reported done, so the
      // point of interruption is the same each time and no real signal is raised.
      if (done == 1) NoteInterruption(SIGINT);
    });
    // The test must not return here, as FAIL would: the noted signal still has to be cleared
    // below.
    ADD_FAILURE() << "went on after a signal";
  } catch (const Interruption& error) {
    EXPECT_EQ(std::string(error.what()), "interrupted; 1 of 3 sheets were written, no register");
  }
  // Clears the noted signal, which would otherwise outlast this test and could interrupt later
  // ones in the same process.
  NoteInterruption(0);
  EXPECT_EQ(Listing("out"), std::vector<std::string>{"01-Иванов.txt"});
  EXPECT_EQ(folder.Read("out/01-Иванов.txt"), Fixture("sheet-23-ivanov.txt"));
}

TEST(CliBatch, ASecondBatchIntoTheSameFolderIsRefused) {
  TTempFolder folder;
  folder.Write("group.txt", kRoster);
  std::filesystem::create_directory("out");
  TFileSystem files;
  const int first = files.OpenFolder("out");  // the first batch's hold on the folder
  // The lock is on the folder's own descriptor, so no lock file appears in the listing.
  ASSERT_EQ(files.Lock(first, true), 0);
  TBatchRequest forced = Request();
  // Force permits replacing files, but it does not override another batch's lock.
  forced.Force = true;
  TFixedClock clock;
  TRecordingReporter reporter;
  try {
    IssueBatch(forced, clock, reporter);
    ADD_FAILURE() << "wrote beside another batch";
  } catch (const CliError& error) {
    EXPECT_EQ(std::string(error.what()),
              "out: another batch is writing into this folder; run this one when it has ended");
  }
  EXPECT_TRUE(Listing("out").empty());
  // Closing the descriptor releases the lock, and the very same request then goes through.
  files.Close(first);
  EXPECT_EQ(IssueBatch(forced, clock, reporter).Sheets, 3u);
}

TEST(CliBatch, ForceReplacesRegularFilesOnly) {
  TTempFolder folder;
  folder.Write("group.txt", kRoster);
  std::filesystem::create_directories("out/03-Петров.txt");  // a folder where a sheet must go
  // A link to a device is no regular file either, even though writing through it would succeed. It
  // is the "1 more" of the message.
  std::filesystem::create_symlink("/dev/null", "out/register.csv");
  TBatchRequest forced = Request();
  forced.Force = true;
  TFixedClock clock;
  TRecordingReporter reporter;
  try {
    IssueBatch(forced, clock, reporter);
    FAIL() << "replaced a folder";
  } catch (const CliError& error) {
    EXPECT_EQ(std::string(error.what()),
              "out/03-Петров.txt: not a regular file, and 1 more of the batch's files (--force replaces "
              "regular files only); nothing written");
  }
  EXPECT_EQ(Listing("out"), (std::vector<std::string>{"03-Петров.txt", "register.csv"}));
  // The folder standing in the sheet's place is still a folder, with nothing put into it.
  EXPECT_TRUE(Listing("out/03-Петров.txt").empty());
}

}  // namespace
