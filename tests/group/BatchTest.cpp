#include "group/Batch.h"
#include "group/BatchSteps.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <map>

#include "common/GroupError.h"
#include "group/Interruption.h"
#include "group/Register.h"
#include "group/SheetIssuer.h"
#include "common/Windows1251.h"
#include "tests/group/GroupSupport.h"
#include "tests/support/FailingFileSystem.h"
#include "tests/support/RecordingReporter.h"

namespace {

using ::testing::ThrowsMessage;

TEST(CliBatch, NamesSortInRosterOrderAndNeverCollide) {
  const std::tuple<std::size_t, std::size_t, std::string, std::string> cases[] = {
      {1, 30, "Иванов", "01-Иванов.txt"},
      {7, 9, "Lee", "07-Lee.txt"},
      {12, 100, "Lee", "012-Lee.txt"},
      {123, 10000, "Ли", "00123-Ли.txt"},
      {3, 30, "a/b\\c:d*e?f\"g<h>i|j", "03-a_b_c_d_e_f_g_h_i_j.txt"},
      {4, 30, std::string(41, 'x'), "04-" + std::string(41, 'x') + ".txt"},
      // 41 two-byte letters are 82 bytes: cut to 80, between letters
      {5, 30,
       [] {
         std::string s;
         for (int i = 0; i < 41; ++i) s += "Ж";
         return s;
       }(),
       [] {
         std::string s = "05-";
         for (int i = 0; i < 40; ++i) s += "Ж";
         return s + ".txt";
       }()},
  };
  for (const auto& [ordinal, count, surname, name] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(SheetFileName(ordinal, count, surname), name);
  }
  // A roster of 120 where everyone is called Lee.
  std::vector<std::string> names;
  for (std::size_t i = 1; i <= 120; ++i) names.push_back(SheetFileName(i, 120, "Lee"));
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
}

TEST(CliBatch, CodesCountUpAndWrapWithinSevenDigits) {
  EXPECT_EQ(BatchCodes(23, 3), (std::vector<std::string>{"23", "24", "25"}));
  EXPECT_EQ(BatchCodes(9999998, 3), (std::vector<std::string>{"9999998", "9999999", "0"}));
  TFixedClock clock;
  EXPECT_EQ(FirstCodeFromClock(clock), 4783117);
}

TEST(CliBatch, DefaultFolderIsNamedAfterTheRoster) {
  EXPECT_EQ(DefaultOutFolder("groups/41.txt"), "groups/41");
  EXPECT_EQ(DefaultOutFolder("group"), "group.sheets");
}

// A roster with a blank line, a duplicate and blanks around a name.
const char* const kRoster = "Иванов\r\n\r\nПетров\r\n  Иванов \r\n";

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
  const TBatchResult result = IssueBatch(
      Request(), clock, reporter, [&](std::size_t done, std::size_t total) { progress.emplace_back(done, total); });
  EXPECT_EQ(result.Sheets, 3u);
  EXPECT_EQ(result.FirstCode, "23");
  EXPECT_EQ(result.LastCode, "25");
  EXPECT_EQ(result.Fingerprint, kSampleFingerprint);
  EXPECT_EQ(progress, (std::vector<std::pair<std::size_t, std::size_t>>{{1, 3}, {2, 3}, {3, 3}}));
  // Each sheet is numbered by its place among the students, the register's
  // "№", the blank line aside; "line" is still the roster's.
  EXPECT_EQ(Listing("out"), (std::vector<std::string>{"01-Иванов.txt", "02-Петров.txt", "03-Иванов.txt",
                                                      "reference-files.sha256", "register.csv"}));
  EXPECT_EQ(folder.Read("out/01-Иванов.txt"), Fixture("sheet-23-ivanov.txt"));
  EXPECT_NE(folder.Read("out/03-Иванов.txt"), folder.Read("out/01-Иванов.txt"));
  // The sheets a group's print takes, in roster order.
  EXPECT_EQ(result.SheetFiles, (std::vector<std::string>{"01-Иванов.txt", "02-Петров.txt", "03-Иванов.txt"}));
  EXPECT_EQ(folder.Read("out/register.csv"),
            "\xEF\xBB\xBF"
            "№;line;surname;code;file\r\n"
            "1;1;Иванов;23;01-Иванов.txt\r\n"
            "2;3;Петров;24;02-Петров.txt\r\n"
            "3;4;Иванов;25;03-Иванов.txt\r\n");
  EXPECT_EQ(folder.Read("out/reference-files.sha256"), kSampleListing);
  EXPECT_EQ(reporter.Calls, std::vector<std::string>{
                                "warning: namesakes: Иванов on lines 1, 4 of the roster, sheets 01-Иванов.txt and "
                                "03-Иванов.txt; each gets a sheet and a code of their own, but only their order tells "
                                "them apart: a column of their first names (\"Имя\") keeps their codes apart should "
                                "the roster be sorted anew"});
}

// Students whose codes would give the same variant are named, all of a group
// in one warning. (No two codes of the code space share a variant, as the
// survey shows, so the variants here are made alike.)
TEST(CliBatch, WarnsOfStudentsWhoWouldGetTheSameVariant) {
  const std::vector<TRosterEntry> entries = {
      {1, "Иванов", ""}, {3, "Петров", ""}, {4, "Сидорова", ""}, {6, "Кузнецов", ""}, {7, "Попов", ""}};
  const std::vector<std::string> codes = {"23", "24", "25", "26", "27"};
  std::vector<TDrawnVariant> variants;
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

TEST(CliBatch, WritesNothingOverFilesTheRegisterDoesNotKnowUnlessForced) {
  TTempFolder folder;
  folder.Write("group.txt", kRoster);
  std::filesystem::create_directory("out");
  folder.Write("out/03-Петров.txt", "handed in");
  folder.Write("out/reference-files.sha256", "kept");
  TFixedClock clock;
  TRecordingReporter reporter;
  EXPECT_THAT([&] { IssueBatch(Request(), clock, reporter); },
              ThrowsMessage<GroupError>("out/03-Петров.txt: already exists, and 1 more of the batch's files (--force "
                                        "replaces them); nothing written"));
  EXPECT_EQ(Listing("out"), (std::vector<std::string>{"03-Петров.txt", "reference-files.sha256"}));
  EXPECT_EQ(folder.Read("out/03-Петров.txt"), "handed in");

  TBatchRequest forced = Request();
  forced.Force = true;
  IssueBatch(forced, clock, reporter);
  EXPECT_EQ(Listing("out").size(), 5u);
  EXPECT_NE(folder.Read("out/03-Петров.txt"), "handed in");
  EXPECT_EQ(folder.Read("out/reference-files.sha256"), kSampleListing);
}

TEST(CliBatch, BadInputIsNamedAndLeavesNoFolderBehind) {
  struct TCase {
    const char* Name;
    std::string Roster;
    std::filesystem::path Data;
    std::filesystem::path Out;
    std::string Message;
  };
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
    EXPECT_THAT([&] { IssueBatch(request, clock, reporter); }, ThrowsMessage<GroupError>(c.Message));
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
  EXPECT_THAT(
      [&] { IssueBatch(Request(), clock, reporter, {}, files); },
      ThrowsMessage<GroupError>(
          "out/02-Петров.txt: cannot put in place: Input/output error; 1 of 3 sheets were written, no register"));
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
      if (done == 1) NoteInterruption(SIGINT);
    });
    ADD_FAILURE() << "went on after a signal";
  } catch (const Interruption& error) {
    EXPECT_EQ(std::string(error.what()), "interrupted; 1 of 3 sheets were written, no register");
  }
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
  ASSERT_EQ(files.Lock(first, true), 0);
  TBatchRequest forced = Request();
  forced.Force = true;
  TFixedClock clock;
  TRecordingReporter reporter;
  EXPECT_THAT(
      [&] { IssueBatch(forced, clock, reporter); },
      ThrowsMessage<GroupError>("out: another batch is writing into this folder; run this one when it has ended"));
  EXPECT_TRUE(Listing("out").empty());
  files.Close(first);
  EXPECT_EQ(IssueBatch(forced, clock, reporter).Sheets, 3u);
}

TEST(CliBatch, ForceReplacesRegularFilesOnly) {
  TTempFolder folder;
  folder.Write("group.txt", kRoster);
  std::filesystem::create_directories("out/02-Петров.txt");  // a folder where a sheet must go
  std::filesystem::create_symlink("/dev/null", "out/register.csv");
  TBatchRequest forced = Request();
  forced.Force = true;
  TFixedClock clock;
  TRecordingReporter reporter;
  EXPECT_THAT(
      [&] { IssueBatch(forced, clock, reporter); },
      ThrowsMessage<GroupError>("out/02-Петров.txt: not a regular file, and 1 more of the batch's files (--force "
                                "replaces regular files only); nothing written"));
  EXPECT_EQ(Listing("out"), (std::vector<std::string>{"02-Петров.txt", "register.csv"}));
  EXPECT_TRUE(Listing("out/02-Петров.txt").empty());
}

}  // namespace

namespace {

void WriteText(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Every file of a folder with its bytes: what a refused batch must leave as it was.
std::map<std::string, std::string> Snapshot(const std::filesystem::path& folder) {
  std::map<std::string, std::string> files;
  for (const std::string& name : Listing(folder)) files[name] = TTempFolder::ReadFile(folder / name);
  return files;
}

// A batch of roster into out with codes from first, as a test runs it.
TBatchResult IssueGroup(const std::string& roster, std::int32_t first, bool force = false, bool renumber = false,
                        std::vector<std::string>* warnings = nullptr) {
  WriteText("group.txt", roster);
  TBatchRequest request = Request();
  request.FirstCode = first;
  request.Force = force;
  request.Renumber = renumber;
  TFixedClock clock;
  TRecordingReporter reporter;
  const TBatchResult result = IssueBatch(request, clock, reporter);
  if (warnings != nullptr) *warnings = reporter.Calls;
  return result;
}

std::string Refusal(const std::string& roster, std::int32_t first, bool force = false, bool renumber = false) {
  try {
    IssueGroup(roster, first, force, renumber);
  } catch (const GroupError& error) {
    return error.what();
  }
  return "(issued)";
}

const char* const kRegisterHeader = "\xEF\xBB\xBF№;line;surname;code;file\r\n";

TEST(CliBatch, ReissuesTheRegisteredCodesAndGivesCodesOnlyToNewStudents) {
  TTempFolder folder;
  IssueGroup("Иванов\r\nПетров\r\n", 23);
  const std::map<std::string, std::string> first = Snapshot("out");

  // A third student; the first new code free after 24 is 25, whatever --first-code says.
  TBatchResult result = IssueGroup("Иванов\r\nПетров\r\nСидорова\r\n", 24);
  EXPECT_TRUE(result.Reissued);
  EXPECT_EQ(std::make_tuple(result.Kept, result.Written, result.Rewritten, result.New),
            std::make_tuple(2u, 0u, 0u, 1u));
  EXPECT_EQ(std::make_pair(result.FirstCode, result.LastCode), std::make_pair(std::string("25"), std::string("25")));
  // Every student's sheet, those kept as they were too.
  EXPECT_EQ(result.SheetFiles, (std::vector<std::string>{"01-Иванов.txt", "02-Петров.txt", "03-Сидорова.txt"}));
  EXPECT_EQ(folder.Read("out/01-Иванов.txt"), first.at("01-Иванов.txt"));
  EXPECT_EQ(folder.Read("out/02-Петров.txt"), first.at("02-Петров.txt"));
  EXPECT_EQ(folder.Read("out/register.csv"), std::string(kRegisterHeader) +
                                                 "1;1;Иванов;23;01-Иванов.txt\r\n"
                                                 "2;2;Петров;24;02-Петров.txt\r\n"
                                                 "3;3;Сидорова;25;03-Сидорова.txt\r\n");

  // A lost sheet comes back as it was.
  std::filesystem::remove("out/02-Петров.txt");
  result = IssueGroup("Иванов\r\nПетров\r\nСидорова\r\n", 40);
  EXPECT_EQ(std::make_tuple(result.Kept, result.Written, result.Rewritten, result.New),
            std::make_tuple(2u, 1u, 0u, 0u));
  EXPECT_EQ(folder.Read("out/02-Петров.txt"), first.at("02-Петров.txt"));

  // An edited sheet is refused, then written again with its own code when forced.
  folder.Write("out/01-Иванов.txt", "edited");
  const std::map<std::string, std::string> edited = Snapshot("out");
  EXPECT_EQ(Refusal("Иванов\r\nПетров\r\nСидорова\r\n", 40),
            "out/01-Иванов.txt differs from the sheet its code 23 gives now; nothing written (--force writes them "
            "again with the same codes)");
  EXPECT_EQ(Snapshot("out"), edited);
  result = IssueGroup("Иванов\r\nПетров\r\nСидорова\r\n", 40, true);
  EXPECT_EQ(std::make_tuple(result.Kept, result.Written, result.Rewritten, result.New),
            std::make_tuple(2u, 0u, 1u, 0u));
  EXPECT_EQ(folder.Read("out/01-Иванов.txt"), Fixture("sheet-23-ivanov.txt"));
  EXPECT_EQ(folder.Read("out/register.csv"), std::string(kRegisterHeader) +
                                                 "1;1;Иванов;23;01-Иванов.txt\r\n"
                                                 "2;2;Петров;24;02-Петров.txt\r\n"
                                                 "3;3;Сидорова;25;03-Сидорова.txt\r\n");
}

// 43290 is a code the two families draw differently. A batch with the intel
// rounding says so in the register; a reissue keeps it, for new students
// too, unless told otherwise, and a registered student never changes rounding.
TEST(CliBatch, RecordsTheRoundingAndReissuesWithIt) {
  TTempFolder folder;
  WriteText("group.txt", "Иванов\r\n");
  TBatchRequest request = Request();
  request.FirstCode = 43290;
  request.Rounding = TRounding::Intel;
  TFixedClock clock;
  TRecordingReporter reporter;
  IssueBatch(request, clock, reporter);
  EXPECT_EQ(folder.Read("out/register.csv"),
            "\xEF\xBB\xBF№;line;surname;code;file;FSIN/FCOS\r\n1;1;Иванов;43290;01-Иванов.txt;intel\r\n");
  TSheetRequest alone;
  alone.Surname = Utf8ToWindows1251("Иванов");
  alone.TaskCode = "43290";
  alone.DataFolder = kSampleData;
  alone.Target = "intel.txt";
  alone.Rounding = TRounding::Intel;
  IssueSheet(alone, clock, reporter);
  alone.Target = "amd.txt";
  alone.Rounding = TRounding::Amd;
  IssueSheet(alone, clock, reporter);
  EXPECT_EQ(folder.Read("out/01-Иванов.txt"), folder.Read("intel.txt"));
  EXPECT_NE(folder.Read("intel.txt"), folder.Read("amd.txt"));

  // Reissued without a rounding: the sheet is kept as it is, the new student gets intel too.
  TBatchResult result = IssueGroup("Иванов\r\nПетров\r\n", 50);
  EXPECT_EQ(std::make_tuple(result.Kept, result.New), std::make_tuple(1u, 1u));
  EXPECT_EQ(folder.Read("out/register.csv"),
            "\xEF\xBB\xBF№;line;surname;code;file;FSIN/FCOS\r\n"
            "1;1;Иванов;43290;01-Иванов.txt;intel\r\n"
            "2;2;Петров;50;02-Петров.txt;intel\r\n");

  // Asked for amd: only the new student gets it, and the teacher hears why.
  WriteText("group.txt", "Иванов\r\nПетров\r\nСидорова\r\n");
  request.FirstCode = 60;
  request.Rounding = TRounding::Amd;
  reporter.Calls.clear();
  result = IssueBatch(request, clock, reporter);
  EXPECT_EQ(std::make_tuple(result.Kept, result.New), std::make_tuple(2u, 1u));
  EXPECT_EQ(folder.Read("out/register.csv"),
            "\xEF\xBB\xBF№;line;surname;code;file;FSIN/FCOS\r\n"
            "1;1;Иванов;43290;01-Иванов.txt;intel\r\n"
            "2;2;Петров;50;02-Петров.txt;intel\r\n"
            "3;3;Сидорова;60;03-Сидорова.txt;amd\r\n");
  EXPECT_EQ(reporter.Calls,
            std::vector<std::string>{"warning: 2 registered students keep the rounding the register gives, not amd: a "
                                     "code's sheet never changes"});
}

TEST(CliBatch, RefusesAChangedSurnameAndRenumbersOnlyWhenAsked) {
  TTempFolder folder;
  IssueGroup("Иванов\r\nПетров\r\nСидорова\r\n", 23);
  const std::map<std::string, std::string> first = Snapshot("out");

  // Two students swapped: every line that moved is named, and what
  // --renumber would do.
  EXPECT_EQ(Refusal("Иванов\r\nСидорова\r\nПетров\r\n", 30, true),
            "group.txt: 2 lines of the roster hold other students than the register gives them; nothing written, "
            "since a code handed out never passes to another student:\n"
            "  line 2 of the roster holds Сидорова, but in the register that line is Петров (code 24)\n"
            "  line 3 of the roster holds Петров, but in the register that line is Сидорова (code 25)\n"
            "If lines were added, removed or moved, --renumber matches the students by surname; here it would do "
            "this:\n"
            "  Сидорова, code 25: 03-Сидорова.txt becomes 02-Сидорова.txt\n"
            "  Петров, code 24: 02-Петров.txt becomes 03-Петров.txt");
  EXPECT_EQ(Snapshot("out"), first);

  // A student inserted on line 2 moves the others down; --renumber gives
  // each sheet its new place.
  const std::string inserted = "Иванов\r\nАбрамов\r\nПетров\r\nСидорова\r\n";
  TBatchResult result = IssueGroup(inserted, 30, false, true);
  EXPECT_EQ(std::make_tuple(result.Kept, result.Renamed, result.New), std::make_tuple(3u, 2u, 1u));
  EXPECT_EQ(folder.Read("out/register.csv"), std::string(kRegisterHeader) +
                                                 "1;1;Иванов;23;01-Иванов.txt\r\n"
                                                 "2;2;Абрамов;30;02-Абрамов.txt\r\n"
                                                 "3;3;Петров;24;03-Петров.txt\r\n"
                                                 "4;4;Сидорова;25;04-Сидорова.txt\r\n");
  EXPECT_EQ(folder.Read("out/03-Петров.txt"), first.at("02-Петров.txt"));
  EXPECT_EQ(folder.Read("out/04-Сидорова.txt"), first.at("03-Сидорова.txt"));
  EXPECT_EQ(Listing("out"), (std::vector<std::string>{"01-Иванов.txt", "02-Абрамов.txt", "03-Петров.txt",
                                                      "04-Сидорова.txt", "reference-files.sha256", "register.csv"}));

  // Абрамов leaves: his row and sheet stay, and the others move back.
  std::vector<std::string> warnings;
  result = IssueGroup("Иванов\r\nПетров\r\nСидорова\r\n", 40, false, true, &warnings);
  EXPECT_EQ(std::make_tuple(result.Kept, result.Renamed, result.New, result.Left), std::make_tuple(3u, 2u, 0u, 1u));
  EXPECT_EQ(warnings, std::vector<std::string>{"warning: 1 student of the register is no longer in the roster: the "
                                               "row and the sheet stay (Абрамов, line 2)"});
  EXPECT_EQ(folder.Read("out/register.csv"), std::string(kRegisterHeader) +
                                                 "1;1;Иванов;23;01-Иванов.txt\r\n"
                                                 "2;2;Петров;24;02-Петров.txt\r\n"
                                                 "2;2;Абрамов;30;02-Абрамов.txt\r\n"
                                                 "3;3;Сидорова;25;03-Сидорова.txt\r\n");
  EXPECT_EQ(folder.Read("out/02-Петров.txt"), first.at("02-Петров.txt"));
  EXPECT_TRUE(folder.Exists("out/02-Абрамов.txt"));
  // Now the lines agree with the register again: no --renumber needed.
  result = IssueGroup("Иванов\r\nПетров\r\nСидорова\r\n", 40);
  EXPECT_EQ(std::make_tuple(result.Kept, result.New, result.Left), std::make_tuple(3u, 0u, 1u));
}

// A student added in among the registered ones, with no --renumber: a code
// and a sheet under the next number free, and no one else's file renamed;
// the register's lines follow the roster, so the next batch agrees with it.
TEST(CliBatch, AStudentAddedInOrderRenamesNoOnesSheet) {
  TTempFolder folder;
  IssueGroup("Иванов\r\nПетров\r\nСидорова\r\n", 23);
  const std::map<std::string, std::string> first = Snapshot("out");
  TBatchResult result = IssueGroup("Иванов\r\nАбрамов\r\nПетров\r\nСидорова\r\n", 30);
  EXPECT_EQ(std::make_tuple(result.Kept, result.Renamed, result.New), std::make_tuple(3u, 0u, 1u));
  EXPECT_EQ(folder.Read("out/register.csv"), std::string(kRegisterHeader) +
                                                 "1;1;Иванов;23;01-Иванов.txt\r\n"
                                                 "4;2;Абрамов;30;04-Абрамов.txt\r\n"
                                                 "2;3;Петров;24;02-Петров.txt\r\n"
                                                 "3;4;Сидорова;25;03-Сидорова.txt\r\n");
  for (const char* name : {"01-Иванов.txt", "02-Петров.txt", "03-Сидорова.txt"}) {
    EXPECT_EQ(folder.Read(std::string("out/") + name), first.at(name)) << name;
  }
  EXPECT_EQ(Listing("out"), (std::vector<std::string>{"01-Иванов.txt", "02-Петров.txt", "03-Сидорова.txt",
                                                      "04-Абрамов.txt", "reference-files.sha256", "register.csv"}));
  // A second one added at the top, before them all.
  result = IssueGroup("Агеев\r\nИванов\r\nАбрамов\r\nПетров\r\nСидорова\r\n", 40);
  EXPECT_EQ(std::make_tuple(result.Kept, result.Renamed, result.New), std::make_tuple(4u, 0u, 1u));
  EXPECT_TRUE(folder.Exists("out/05-Агеев.txt"));
  result = IssueGroup("Агеев\r\nИванов\r\nАбрамов\r\nПетров\r\nСидорова\r\n", 50);
  EXPECT_EQ(std::make_tuple(result.Kept, result.New), std::make_tuple(5u, 0u));
}

// A batch with --respell, as a test runs it.
TBatchResult IssueRespelled(const std::string& roster, bool force = false, TFileSystem& files = SystemFileSystem()) {
  WriteText("group.txt", roster);
  TBatchRequest request = Request();
  request.FirstCode = 40;
  request.Force = force;
  request.Respell = true;
  TFixedClock clock;
  TRecordingReporter reporter;
  return IssueBatch(request, clock, reporter, {}, files);
}

// A surname's spelling corrected on its line: refused, saying what --respell
// does; with it the student keeps the code, the sheet is written again with
// the new spelling under the new name, the old file goes, and the register's
// row is corrected, so the student is there once.
TEST(CliBatch, ACorrectedSpellingKeepsTheCodeWithRespell) {
  TTempFolder folder;
  IssueGroup("Иванов\r\nХабибуллин\r\nСидорова\r\n", 23);
  const std::map<std::string, std::string> first = Snapshot("out");
  const std::string corrected = "Иванов\r\nХабибулин\r\nСидорова\r\n";
  for (const bool force : {false, true}) {
    SCOPED_TRACE(force);
    EXPECT_EQ(Refusal(corrected, 30, force),
              "group.txt: 1 line of the roster holds another student than the register gives it; nothing written, "
              "since a code handed out never passes to another student:\n"
              "  line 2 of the roster holds Хабибулин, but in the register that line is Хабибуллин (code 24)\n"
              "Where only the spelling of a surname was corrected, --respell keeps the student's code, writes the "
              "sheet again with the new spelling under its new name, removes the old file and corrects the "
              "register's row.\n"
              "If lines were added, removed or moved, --renumber matches the students by surname; here it would do "
              "this:\n"
              "  Хабибулин, line 2: a new student, a new code\n"
              "  Хабибуллин, code 24: no longer in the roster; the row and 02-Хабибуллин.txt stay");
    EXPECT_EQ(Snapshot("out"), first);
  }

  // A rename that fails, of the new sheet into place or of the register,
  // leaves the folder as it was.
  for (int failAt = 1; failAt <= 2; ++failAt) {
    SCOPED_TRACE(failAt);
    TFailingFileSystem files;
    files.FailingCall = TFailingFileSystem::TCall::Rename;
    files.FailAt = failAt;
    EXPECT_THROW(IssueRespelled(corrected, false, files), GroupError);
    EXPECT_EQ(Snapshot("out"), first);
  }

  const TBatchResult result = IssueRespelled(corrected);
  EXPECT_EQ(std::make_tuple(result.Kept, result.Respelled, result.New, result.Left), std::make_tuple(2u, 1u, 0u, 0u));
  EXPECT_EQ(std::make_tuple(result.RespelledWithoutOld, result.RespelledOldLeft), std::make_tuple(0u, 0u));
  EXPECT_EQ(Listing("out"), (std::vector<std::string>{"01-Иванов.txt", "02-Хабибулин.txt", "03-Сидорова.txt",
                                                      "reference-files.sha256", "register.csv"}));
  EXPECT_EQ(folder.Read("out/register.csv"), std::string(kRegisterHeader) +
                                                 "1;1;Иванов;23;01-Иванов.txt\r\n"
                                                 "2;2;Хабибулин;24;02-Хабибулин.txt\r\n"
                                                 "3;3;Сидорова;25;03-Сидорова.txt\r\n");
  // The same code's sheet, printing the corrected surname.
  TSheetRequest alone;
  alone.Surname = Utf8ToWindows1251("Хабибулин");
  alone.TaskCode = "24";
  alone.DataFolder = kSampleData;
  alone.Target = "alone.txt";
  TFixedClock clock;
  TRecordingReporter reporter;
  IssueSheet(alone, clock, reporter);
  EXPECT_EQ(folder.Read("out/02-Хабибулин.txt"), folder.Read("alone.txt"));
  EXPECT_NE(folder.Read("out/02-Хабибулин.txt"), first.at("02-Хабибуллин.txt"));
  // The next batch agrees with the register as it is.
  const TBatchResult again = IssueGroup(corrected, 30);
  EXPECT_EQ(std::make_tuple(again.Kept, again.New, again.Left), std::make_tuple(3u, 0u, 0u));
}

// --respell never hands a code to another student: where lines moved, or
// the old sheet was edited by hand (unless forced), it refuses and writes
// nothing.
TEST(CliBatch, RespellTakesOnlyACorrectedSpellingOnItsOwnLine) {
  struct TCase {
    const char* Name;
    std::string Roster;
    std::string Edited;  // a sheet edited by hand first
    bool Force;
    std::string Message;
  };
  const TCase cases[] = {
      {"a student inserted and lines moved", "Иванов\r\nАбрамов\r\nСидорова\r\nПетров\r\n", "", false,
       "group.txt: 1 line of the roster holds another student than the register gives it"},
      {"two lines swapped", "Иванов\r\nСидорова\r\nПетров\r\n", "", true,
       "group.txt: 2 lines of the roster hold other students than the register gives them"},
      {"the old sheet edited", "Иванов\r\nПетрова\r\nСидорова\r\n", "out/02-Петров.txt", false,
       "out/02-Петров.txt differs from the sheet its code 24 gives now; nothing written (--force writes them "
       "again with the same codes)"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TTempFolder folder;
    IssueGroup("Иванов\r\nПетров\r\nСидорова\r\n", 23);
    if (!c.Edited.empty()) folder.Write(c.Edited, "edited");
    const std::map<std::string, std::string> before = Snapshot("out");
    try {
      IssueRespelled(c.Roster, c.Force);
      ADD_FAILURE() << "issued";
    } catch (const GroupError& error) {
      EXPECT_THAT(error.what(), ::testing::StartsWith(c.Message));
    }
    EXPECT_EQ(Snapshot("out"), before);
  }
  // Forced, the edited sheet of the old spelling goes too.
  TTempFolder folder;
  IssueGroup("Иванов\r\nПетров\r\nСидорова\r\n", 23);
  folder.Write("out/02-Петров.txt", "edited");
  EXPECT_EQ(IssueRespelled("Иванов\r\nПетрова\r\nСидорова\r\n", true).Respelled, 1u);
  EXPECT_FALSE(folder.Exists("out/02-Петров.txt"));
  EXPECT_TRUE(folder.Exists("out/02-Петрова.txt"));
  // The old spelling's sheet already gone: nothing is removed, and the
  // result says so.
  std::filesystem::remove("out/03-Сидорова.txt");
  const TBatchResult result = IssueRespelled("Иванов\r\nПетрова\r\nСидорович\r\n");
  EXPECT_EQ(std::make_tuple(result.Respelled, result.RespelledWithoutOld, result.RespelledOldLeft),
            std::make_tuple(1u, 1u, 0u));
  EXPECT_TRUE(folder.Exists("out/03-Сидорович.txt"));
}

// The steps before writing decide every code, file and action, and check,
// without writing anything.
TEST(CliBatch, DecidesEverythingBeforeWritingAnything) {
  TTempFolder folder;
  IssueGroup("Иванов\r\nПетров\r\n", 23);
  WriteText("group.txt", "Иванов\r\nПетров\r\nСидорова\r\n");
  const std::map<std::string, std::string> before = Snapshot("out");
  TBatchRequest request = Request();
  request.FirstCode = 40;
  TFixedClock clock;
  TRecordingReporter reporter;
  TBatchRun run{request, clock, reporter, SystemFileSystem()};
  ReadBatchInputs(run);
  ReadPreviousRegister(run);
  PlanBatch(run);
  std::vector<std::tuple<std::string, std::string, TSheetAction>> decided;
  for (const TPlannedSheet& sheet : run.Plan) decided.emplace_back(sheet.Code, sheet.FileName, sheet.Action);
  EXPECT_EQ(decided, (std::vector<std::tuple<std::string, std::string, TSheetAction>>{
                         {"23", "01-Иванов.txt", TSheetAction::Keep},
                         {"24", "02-Петров.txt", TSheetAction::Keep},
                         {"40", "03-Сидорова.txt", TSheetAction::Write}}));
  EXPECT_EQ(run.RegisterText, std::string(kRegisterHeader) +
                                  "1;1;Иванов;23;01-Иванов.txt\r\n"
                                  "2;2;Петров;24;02-Петров.txt\r\n"
                                  "3;3;Сидорова;40;03-Сидорова.txt\r\n");
  EXPECT_EQ(Snapshot("out"), before);
}

// Renumbering moves sheets through hidden names. A failed rename at any
// point moves every sheet back; a signal waits for the renames and the
// register that follows them. Either way no hidden file is left, and the
// register names the files that are there.
TEST(CliBatch, RenumberingEndsInTheOldFolderOrTheNewOneWhole) {
  const char* const before = "Иванов\r\nПетров\r\nСидорова\r\n";
  const char* const after = "Сидорова\r\nИванов\r\nПетров\r\n";
  // Three sheets move, so the first six renames are theirs.
  for (int failAt = 1; failAt <= 6; ++failAt) {
    SCOPED_TRACE(failAt);
    TTempFolder folder;
    IssueGroup(before, 23);
    const std::map<std::string, std::string> old = Snapshot("out");
    WriteText("group.txt", after);
    TBatchRequest request = Request();
    request.Renumber = true;
    TFailingFileSystem files;
    files.FailingCall = TFailingFileSystem::TCall::Rename;
    files.FailAt = failAt;
    TFixedClock clock;
    TRecordingReporter reporter;
    EXPECT_THROW(IssueBatch(request, clock, reporter, {}, files), GroupError);
    EXPECT_EQ(Snapshot("out"), old);
  }
  TTempFolder folder;
  IssueGroup(before, 23);
  const std::map<std::string, std::string> old = Snapshot("out");
  WriteText("group.txt", after + std::string("Кузнецов\r\n"));
  TBatchRequest request = Request();
  request.Renumber = true;
  TFixedClock clock;
  TRecordingReporter reporter;
  NoteInterruption(SIGINT);
  EXPECT_THROW(IssueBatch(request, clock, reporter), Interruption);
  NoteInterruption(0);
  EXPECT_EQ(Listing("out"), (std::vector<std::string>{"01-Сидорова.txt", "02-Иванов.txt", "03-Петров.txt",
                                                      "reference-files.sha256", "register.csv"}));
  EXPECT_EQ(folder.Read("out/01-Сидорова.txt"), old.at("03-Сидорова.txt"));
  EXPECT_EQ(folder.Read("out/02-Иванов.txt"), old.at("01-Иванов.txt"));
  EXPECT_EQ(folder.Read("out/register.csv"), std::string(kRegisterHeader) +
                                                 "1;1;Сидорова;25;01-Сидорова.txt\r\n"
                                                 "2;2;Иванов;23;02-Иванов.txt\r\n"
                                                 "3;3;Петров;24;03-Петров.txt\r\n"
                                                 "4;4;Кузнецов;26;04-Кузнецов.txt\r\n");
  // The sheet the signal kept from being written comes with the rerun.
  const TBatchResult rerun = IssueGroup(after + std::string("Кузнецов\r\n"), 40, false, true);
  EXPECT_EQ(std::make_tuple(rerun.Kept, rerun.Written, rerun.New), std::make_tuple(3u, 1u, 0u));
}

// With the register lost, the sheets still print their codes: the batch
// reads them back instead of handing out new ones, even with --force, and
// refuses a sheet at a student's place that is another's.
TEST(CliBatch, ReadsTheCodesBackFromTheSheetsWhenTheRegisterIsLost) {
  TTempFolder folder;
  IssueGroup("Иванов\r\nПетров\r\n", 23);
  const std::map<std::string, std::string> first = Snapshot("out");
  std::filesystem::remove("out/register.csv");
  std::vector<std::string> warnings;
  TBatchResult result = IssueGroup("Иванов\r\nПетров\r\nСидорова\r\n", 23, true, false, &warnings);
  EXPECT_EQ(std::make_tuple(result.Recovered, result.New), std::make_tuple(2u, 1u));
  EXPECT_EQ(folder.Read("out/01-Иванов.txt"), first.at("01-Иванов.txt"));
  EXPECT_EQ(folder.Read("out/02-Петров.txt"), first.at("02-Петров.txt"));
  EXPECT_EQ(folder.Read("out/register.csv"), std::string(kRegisterHeader) +
                                                 "1;1;Иванов;23;01-Иванов.txt\r\n"
                                                 "2;2;Петров;24;02-Петров.txt\r\n"
                                                 "3;3;Сидорова;25;03-Сидорова.txt\r\n");
  EXPECT_EQ(warnings, std::vector<std::string>{"warning: out/register.csv is missing: the codes of 2 sheets already "
                                               "in the folder are read back from them: 01-Иванов.txt (code 23) and "
                                               "02-Петров.txt (code 24)"});
  EXPECT_EQ(result.RecoveredSheets,
            (std::vector<std::pair<std::string, std::string>>{{"01-Иванов.txt", "23"}, {"02-Петров.txt", "24"}}));

  // Another student's sheet at a place: refused, forced or not, and nothing changes.
  std::filesystem::remove("out/register.csv");
  std::filesystem::copy_file("out/02-Петров.txt", "out/01-Иванов.txt",
                             std::filesystem::copy_options::overwrite_existing);
  const std::map<std::string, std::string> mixed = Snapshot("out");
  for (const bool force : {false, true}) {
    SCOPED_TRACE(force);
    EXPECT_EQ(Refusal("Иванов\r\nПетров\r\nСидорова\r\n", 23, force),
              "out/01-Иванов.txt: the surname on it is Петров (code 24), not Иванов; nothing written: register.csv is "
              "missing, and a code already handed out never passes to another student; put the register back, or "
              "move these sheets away");
    EXPECT_EQ(Snapshot("out"), mixed);
  }
}

// A reissue replaces the checksums and the register: one that is not a
// regular file is refused before any sheet is rewritten, forced or not.
TEST(CliBatch, ChecksTheRegistersOwnFilesBeforeWritingAnySheet) {
  TTempFolder folder;
  IssueGroup("Иванов\r\nПетров\r\n", 23);
  std::filesystem::rename("out/reference-files.sha256", "sums");
  std::filesystem::create_symlink("../sums", "out/reference-files.sha256");
  folder.Write("out/01-Иванов.txt", "edited");
  const std::map<std::string, std::string> edited = Snapshot("out");
  EXPECT_EQ(Refusal("Иванов\r\nПетров\r\n", 23, true),
            "out/reference-files.sha256: not a regular file (--force replaces regular files only); nothing written");
  EXPECT_EQ(Snapshot("out"), edited);
}

TEST(CliBatch, ReadsARegisterASpreadsheetSavedAndKeepsItsColumns) {
  TTempFolder folder;
  IssueGroup("Иванов\r\nПетров\r\n", 23);
  // Excel in a Russian Windows: Windows-1251, ';', rows sorted another way,
  // a column of marks added, empty cells padding the rows.
  folder.Write("out/register.csv", Utf8ToWindows1251("строка;фамилия;шифр;файл;оценка;;\r\n"
                                                     "2;Петров;24;02-Петров.txt;4;;\r\n"
                                                     "1;Иванов;23;01-Иванов.txt;5;;\r\n"));
  const TBatchResult result = IssueGroup("Иванов\r\nПетров\r\nСидорова\r\n", 23);
  EXPECT_EQ(std::make_tuple(result.Kept, result.New), std::make_tuple(2u, 1u));
  EXPECT_EQ(folder.Read("out/register.csv"),
            "\xEF\xBB\xBFline;surname;code;file;оценка\r\n"
            "1;Иванов;23;01-Иванов.txt;5\r\n"
            "2;Петров;24;02-Петров.txt;4\r\n"
            "3;Сидорова;25;03-Сидорова.txt;\r\n");
}

// The folder an earlier version issued from a list with a header line, its
// sheets numbered by the roster line: Иванов on line 2, Петров on line 3.
void WriteFolderNumberedByLine(TTempFolder& folder) {
  IssueGroup("Иванов\r\nПетров\r\n", 23);
  std::filesystem::rename("out/02-Петров.txt", "out/03-Петров.txt");
  std::filesystem::rename("out/01-Иванов.txt", "out/02-Иванов.txt");
  folder.Write("out/register.csv",
               "line;surname;code;file\r\n"
               "2;Иванов;23;02-Иванов.txt\r\n"
               "3;Петров;24;03-Петров.txt\r\n");
}

const char* const kHeaderRoster = "Фамилия\r\nИванов\r\nПетров\r\nСидорова\r\n";

// A register without "№" is a folder numbered by line: a reissue keeps every
// sheet where it is and numbers a new student by line too, and the register
// stays without "№", so that the next reissue does the same.
TEST(CliBatch, AFolderNumberedByLineStaysSoUntilRenumbered) {
  TTempFolder folder;
  WriteFolderNumberedByLine(folder);
  const std::map<std::string, std::string> old = Snapshot("out");
  TBatchResult result = IssueGroup(kHeaderRoster, 23);
  EXPECT_EQ(std::make_tuple(result.Kept, result.New, result.Renamed), std::make_tuple(2u, 1u, 0u));
  EXPECT_EQ(Listing("out"), (std::vector<std::string>{"02-Иванов.txt", "03-Петров.txt", "04-Сидорова.txt",
                                                      "reference-files.sha256", "register.csv"}));
  EXPECT_EQ(folder.Read("out/02-Иванов.txt"), old.at("02-Иванов.txt"));
  EXPECT_EQ(folder.Read("out/03-Петров.txt"), old.at("03-Петров.txt"));
  EXPECT_EQ(folder.Read("out/register.csv"),
            "\xEF\xBB\xBFline;surname;code;file\r\n"
            "2;Иванов;23;02-Иванов.txt\r\n"
            "3;Петров;24;03-Петров.txt\r\n"
            "4;Сидорова;25;04-Сидорова.txt\r\n");
  const std::map<std::string, std::string> reissued = Snapshot("out");
  result = IssueGroup(kHeaderRoster, 23);
  EXPECT_EQ(std::make_tuple(result.Kept, result.New), std::make_tuple(3u, 0u));
  EXPECT_EQ(Snapshot("out"), reissued);

  // --renumber renames every sheet to its place and the register gains "№".
  result = IssueGroup(kHeaderRoster, 23, false, true);
  EXPECT_EQ(std::make_tuple(result.Kept, result.Renamed, result.New), std::make_tuple(3u, 3u, 0u));
  EXPECT_EQ(Listing("out"), (std::vector<std::string>{"01-Иванов.txt", "02-Петров.txt", "03-Сидорова.txt",
                                                      "reference-files.sha256", "register.csv"}));
  EXPECT_EQ(folder.Read("out/01-Иванов.txt"), reissued.at("02-Иванов.txt"));
  EXPECT_EQ(folder.Read("out/03-Сидорова.txt"), reissued.at("04-Сидорова.txt"));
  EXPECT_EQ(folder.Read("out/register.csv"), std::string(kRegisterHeader) +
                                                 "1;2;Иванов;23;01-Иванов.txt\r\n"
                                                 "2;3;Петров;24;02-Петров.txt\r\n"
                                                 "3;4;Сидорова;25;03-Сидорова.txt\r\n");
  const std::map<std::string, std::string> renumbered = Snapshot("out");
  result = IssueGroup(kHeaderRoster, 23);
  EXPECT_EQ(std::make_tuple(result.Kept, result.Renamed), std::make_tuple(3u, 0u));
  EXPECT_EQ(Snapshot("out"), renumbered);
}

// Refused where lines moved, a folder numbered by line hears what --renumber
// would do there: number its sheets by place.
TEST(CliBatch, ForetellsThatRenumberingNumbersAFolderByPlace) {
  TTempFolder folder;
  WriteFolderNumberedByLine(folder);
  const std::map<std::string, std::string> old = Snapshot("out");
  EXPECT_EQ(Refusal("Фамилия\r\nПетров\r\nИванов\r\n", 30),
            "group.txt: 2 lines of the roster hold other students than the register gives them; nothing written, "
            "since a code handed out never passes to another student:\n"
            "  line 2 of the roster holds Петров, but in the register that line is Иванов (code 23)\n"
            "  line 3 of the roster holds Иванов, but in the register that line is Петров (code 24)\n"
            "If lines were added, removed or moved, --renumber matches the students by surname; here it would do "
            "this:\n"
            "  Петров, code 24: 03-Петров.txt becomes 01-Петров.txt");
  EXPECT_EQ(Snapshot("out"), old);
  // A student added in among them takes the next number free, by line too.
  const TBatchResult result = IssueGroup("Фамилия\r\nИванов\r\nАбрамов\r\nПетров\r\n", 30);
  EXPECT_EQ(std::make_tuple(result.Kept, result.Renamed, result.New), std::make_tuple(2u, 0u, 1u));
  EXPECT_EQ(Listing("out"), (std::vector<std::string>{"02-Иванов.txt", "03-Петров.txt", "04-Абрамов.txt",
                                                      "reference-files.sha256", "register.csv"}));
}

// Its register lost, a folder numbered by line is known by its sheets: their
// codes are read back from where they are, and it stays numbered by line.
TEST(CliBatch, ReadsTheCodesBackFromAFolderNumberedByLine) {
  TTempFolder folder;
  WriteFolderNumberedByLine(folder);
  const std::map<std::string, std::string> old = Snapshot("out");
  std::filesystem::remove("out/register.csv");
  const TBatchResult result = IssueGroup(kHeaderRoster, 23, true);
  EXPECT_EQ(std::make_tuple(result.Recovered, result.New), std::make_tuple(2u, 1u));
  EXPECT_EQ(Listing("out"), (std::vector<std::string>{"02-Иванов.txt", "03-Петров.txt", "04-Сидорова.txt",
                                                      "reference-files.sha256", "register.csv"}));
  EXPECT_EQ(folder.Read("out/02-Иванов.txt"), old.at("02-Иванов.txt"));
  EXPECT_EQ(folder.Read("out/register.csv"),
            "\xEF\xBB\xBFline;surname;code;file\r\n"
            "2;Иванов;23;02-Иванов.txt\r\n"
            "3;Петров;24;03-Петров.txt\r\n"
            "4;Сидорова;25;04-Сидорова.txt\r\n");
}

// A student struck out leaves a blank line: the others keep their lines and
// so their rows, and their sheets keep their numbers until --renumber.
TEST(CliBatch, OnlyRenumberingMovesASheetToItsNewPlace) {
  TTempFolder folder;
  IssueGroup("Иванов\r\nПетров\r\nСидорова\r\n", 23);
  const std::map<std::string, std::string> first = Snapshot("out");
  TBatchResult result = IssueGroup("Иванов\r\n\r\nСидорова\r\n", 40);
  EXPECT_EQ(std::make_tuple(result.Kept, result.Renamed, result.Left), std::make_tuple(2u, 0u, 1u));
  std::map<std::string, std::string> sheets = Snapshot("out");
  sheets.erase("register.csv");
  std::map<std::string, std::string> firstSheets = first;
  firstSheets.erase("register.csv");
  EXPECT_EQ(sheets, firstSheets);
  EXPECT_EQ(folder.Read("out/register.csv"), std::string(kRegisterHeader) +
                                                 "1;1;Иванов;23;01-Иванов.txt\r\n"
                                                 "2;2;Петров;24;02-Петров.txt\r\n"
                                                 "3;3;Сидорова;25;03-Сидорова.txt\r\n");
  result = IssueGroup("Иванов\r\n\r\nСидорова\r\n", 40, false, true);
  EXPECT_EQ(std::make_tuple(result.Kept, result.Renamed, result.Left), std::make_tuple(2u, 1u, 1u));
  EXPECT_EQ(folder.Read("out/02-Сидорова.txt"), first.at("03-Сидорова.txt"));
  EXPECT_EQ(folder.Read("out/register.csv"), std::string(kRegisterHeader) +
                                                 "1;1;Иванов;23;01-Иванов.txt\r\n"
                                                 "2;2;Петров;24;02-Петров.txt\r\n"
                                                 "2;3;Сидорова;25;02-Сидорова.txt\r\n");
}

// A batch of an export with the surname's column named, as a test runs it.
TBatchResult IssueExport(const std::string& roster, std::int32_t first) {
  WriteText("group.txt", roster);
  TBatchRequest request = Request();
  request.RosterColumn = "Фамилия";
  request.FirstCode = first;
  TFixedClock clock;
  TRecordingReporter reporter;
  return IssueBatch(request, clock, reporter);
}

// A header row and a note of two lines in a cell: the sheets are numbered
// 01, 02 by the students' places, and the register keeps beside them the
// row the spreadsheet shows, where the teacher finds the student.
TEST(CliBatch, NumbersTheStudentsByPlaceAndKeepsTheSpreadsheetsRows) {
  TTempFolder folder;
  IssueExport("Фамилия;Примечание\r\nИванов;\"две\r\nстроки\"\r\nПетров;\r\n", 23);
  EXPECT_EQ(Listing("out"),
            (std::vector<std::string>{"01-Иванов.txt", "02-Петров.txt", "reference-files.sha256", "register.csv"}));
  EXPECT_EQ(folder.Read("out/register.csv"),
            "\xEF\xBB\xBF№;line;surname;code;file;Примечание\r\n"
            "1;2;Иванов;23;01-Иванов.txt;\"две\nстроки\"\r\n"
            "2;3;Петров;24;02-Петров.txt;\r\n");
}

// Every column of the export goes to its own place in the register, also
// when two share a name, and the register's own columns stay beside them.
TEST(CliBatch, PutsEveryColumnInItsPlace) {
  // 12,000 columns, each value three characters of its own, as many as a
  // roster's line of 64 KiB holds; unnamed in the first row, so "column N".
  constexpr int kColumns = 12000;
  const auto value = [](int i) {
    const char* digits = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    return std::string{digits[i / 3844], digits[i / 62 % 62], digits[i % 62]};
  };
  std::string roster = "Фамилия" + std::string(kColumns - 1, ';') + "\r\nИванов";
  std::string expected = "\xEF\xBB\xBF№;line;surname;code;file", row = "1;2;Иванов;23;01-Иванов.txt";
  for (int i = 2; i <= kColumns; ++i) {
    roster += ";" + value(i);
    expected += ";column " + std::to_string(i);
    row += ";" + value(i);
  }
  TTempFolder folder;
  IssueExport(roster + "\r\n", 23);
  EXPECT_EQ(folder.Read("out/register.csv"), expected + "\r\n" + row + "\r\n");

  std::filesystem::remove_all("out");
  IssueExport("Фамилия;Примечание;Группа;Примечание\r\nИванов;a;ПИ-41;b\r\nПетров;c;ПИ-42;d\r\n", 23);
  EXPECT_EQ(folder.Read("out/register.csv"),
            "\xEF\xBB\xBF№;line;surname;code;file;Примечание;Группа;Примечание\r\n"
            "1;2;Иванов;23;01-Иванов.txt;a;ПИ-41;b\r\n"
            "2;3;Петров;24;02-Петров.txt;c;ПИ-42;d\r\n");
  // A column of marks added in the spreadsheet; Петров leaves, Сидорова comes
  // and is the second student now, beside the sheet Петров keeps.
  folder.Write("out/register.csv",
               "№;line;surname;code;file;Примечание;Группа;Примечание;оценка\r\n"
               "1;2;Иванов;23;01-Иванов.txt;a;ПИ-41;b;5\r\n"
               "2;3;Петров;24;02-Петров.txt;c;ПИ-42;d;4\r\n");
  IssueExport("Фамилия;Примечание;Группа;Примечание\r\nИванов;e;ПИ-41;f\r\n;;;\r\nСидорова;g;;h\r\n", 23);
  EXPECT_EQ(folder.Read("out/register.csv"),
            "\xEF\xBB\xBF№;line;surname;code;file;Примечание;Группа;Примечание;оценка\r\n"
            "1;2;Иванов;23;01-Иванов.txt;e;ПИ-41;f;5\r\n"
            "2;3;Петров;24;02-Петров.txt;c;ПИ-42;d;4\r\n"
            "2;4;Сидорова;25;02-Сидорова.txt;g;;h;\r\n");
}

// An export with a column "№" of its own: the register keeps it, headed so
// that it is not a second "№" beside the sheet's number, and a reissue
// reads it back as the same column.
TEST(CliBatch, ARostersOwnNumberColumnIsNoSecondNumberColumn) {
  TTempFolder folder;
  const std::string expected =
      "\xEF\xBB\xBF№;line;surname;code;file;№ в списке\r\n"
      "1;2;Иванов;23;01-Иванов.txt;1\r\n"
      "2;3;Петров;24;02-Петров.txt;2\r\n";
  IssueExport("№;Фамилия\r\n1;Иванов\r\n2;Петров\r\n", 23);
  EXPECT_EQ(folder.Read("out/register.csv"), expected);
  IssueExport("№;Фамилия\r\n1;Иванов\r\n2;Петров\r\n", 30);
  EXPECT_EQ(folder.Read("out/register.csv"), expected);
}

// A list pasted from a web page: the no-break spaces around a surname are
// dropped, so a clean roster later reissues the same student.
TEST(CliBatch, AListWithNoBreakSpacesIsTheCleanList) {
  TTempFolder folder;
  IssueGroup("\u00A0Иванов\u00A0\r\nПетров\u2009\r\n", 23);
  EXPECT_EQ(Listing("out"),
            (std::vector<std::string>{"01-Иванов.txt", "02-Петров.txt", "reference-files.sha256", "register.csv"}));
  EXPECT_EQ(folder.Read("out/01-Иванов.txt"), Fixture("sheet-23-ivanov.txt"));
  const TBatchResult result = IssueGroup("Иванов\r\nПетров\r\n", 40);
  EXPECT_EQ(std::make_tuple(result.Kept, result.New), std::make_tuple(2u, 0u));
  // A register from before, with the blank kept: the refusal shows it.
  folder.Write("out/register.csv",
               "line;surname;code;file\r\n1;Иванов\u00A0;23;01-Иванов.txt\r\n"
               "2;Петров;24;02-Петров.txt\r\n");
  EXPECT_THAT(Refusal("Иванов\r\nПетров\r\n", 40),
              ::testing::HasSubstr("line 1 of the roster holds Иванов, but in the register that line is "
                                   "Иванов<U+00A0> (code 23)"));
}

TEST(CliBatch, RefusesARegisterEditedIntoNonsenseNamingItsLine) {
  const std::pair<std::string, std::string> cases[] = {
      {"line;surname;code;file\r\nx;Иванов;23;01-Иванов.txt\r\n",
       "out/register.csv: line 2: \"x\" in the first column is not a roster line number"},
      {"line;surname;code;file\r\n1;Иванов;12a;01-Иванов.txt\r\n",
       "out/register.csv: line 2: \"12a\" is not a code of a batch (1 to 7 digits)"},
      {"line;surname;code;file\r\n1;Иванов;23;../01-Иванов.txt\r\n",
       "out/register.csv: line 2: \"../01-Иванов.txt\" is not the name of the sheet of line 1 (a file in the "
       "register's folder whose name starts with 1-)"},
      {"line;surname;code;file\r\n1;Иванов;23;02-Петров.txt\r\n",
       "out/register.csv: line 2: \"02-Петров.txt\" is not the name of the sheet of line 1 (a file in the "
       "register's folder whose name starts with 1-)"},
      {"line;surname;code;file\r\n1;Иванов;23;01-Иванов.txt\r\n2;Петров;23;02-Петров.txt\r\n",
       "out/register.csv: line 3: the same code as line 2"},
      {"line;surname;code;file\r\n1;Иванов;23;01-Иванов.txt\r\n1;Иванов;24;01-Иванов.txt\r\n",
       "out/register.csv: line 3: the same file as line 2"},
      {"line;surname;code;file\r\n1;;23;01-Иванов.txt\r\n", "out/register.csv: line 2: no surname"},
      {"line;surname;code;file\r\n1;Иванов;23\r\n",
       "out/register.csv: line 2: 3 fields; a row of the register holds line, surname, code and file"},
      {"line;surname;code;file\r\n1;\"Иванов;23;01-Иванов.txt\r\n",
       "out/register.csv: line 2, column 3: the quote opened here is never closed"},
      {"Иванов\r\nПетров\r\n",
       "out/register.csv: not a register of quest-cli: its first row does not name the four columns line, "
       "surname, code and file"},
  };
  for (const auto& [text, message] : cases) {
    SCOPED_TRACE(message);
    TTempFolder folder;
    std::filesystem::create_directory("out");
    folder.Write("out/register.csv", text);
    EXPECT_EQ(Refusal("Иванов\r\nПетров\r\n", 23), message);
    EXPECT_EQ(Listing("out"), std::vector<std::string>{"register.csv"});
  }
}

TEST(CliBatch, RefusesOtherReferenceFilesThanTheRegistersUnlessForced) {
  TTempFolder folder;
  std::filesystem::create_directory("data");
  for (const char* name : {"massiv1.txt", "massiv2.txt", "massiv3.txt", "gorod.txt"}) {
    std::filesystem::copy_file(kSampleData / name, folder.Path() / "data" / name);
  }
  WriteText("group.txt", "Иванов\r\n");
  TBatchRequest request = Request();
  request.DataFolder = "data";
  TFixedClock clock;
  TRecordingReporter reporter;
  IssueBatch(request, clock, reporter);
  folder.Write("data/gorod.txt", Utf8ToWindows1251("Чита\r\n"));
  const std::map<std::string, std::string> before = Snapshot("out");
  EXPECT_THAT(
      [&] { IssueBatch(request, clock, reporter); },
      ThrowsMessage<GroupError>("out/register.csv: the reference files in data are not the ones the register's sheets "
                                "were drawn from (gorod.txt changed), so the sheets handed out would change; nothing "
                                "written (--force reissues them from these files with the same codes)"));
  EXPECT_EQ(Snapshot("out"), before);
  request.Force = true;
  const TBatchResult result = IssueBatch(request, clock, reporter);
  EXPECT_EQ(result.Rewritten, 1u);
  EXPECT_NE(folder.Read("out/01-Иванов.txt"), before.at("01-Иванов.txt"));
  EXPECT_EQ(folder.Read("out/register.csv"), before.at("register.csv"));
}

}  // namespace

namespace {

// A roster re-sorted or edited between two batches: the register's codes
// follow the students, namesakes too, by the columns that tell them apart
// (Имя here), never by mere order; where nothing tells namesakes apart and
// their order against the others changed, the batch refuses rather than
// guess. Files maps each sheet after the second batch to the sheet of the
// first batch it must be, byte for byte.
TEST(CliBatch, NamesakesKeepTheirCodesWhenTheRosterIsSortedAnew) {
  struct TCase {
    const char* Name;
    std::string First, Second;
    bool Renumber;
    std::string Refusal;   // empty: issued
    std::string Register;  // after the second batch, without the header's first row
    std::vector<std::pair<std::string, std::string>> Files;
  };
  const std::string guessed =
      "group.txt: nothing in the roster tells apart the namesakes below, and since the register was written they "
      "moved among the other students, or fewer of them are left; nothing written, since which of them holds "
      "which code would be a guess:\n"
      "  namesakes Иванов on lines 2 and 3 of the roster, in the register on line 2 (code 23) and line 4 (code 25)\n"
      "Put them back in the order the register gives them and add a column that tells them apart (a first name "
      "\"Имя\", a patronymic \"Отчество\", an e-mail or a record-book number \"Номер зачётки\"): a batch records it "
      "in the register, and from then on the namesakes are matched by it, in any order.";
  const TCase cases[] = {
      {"sorted by first name, renumbered",
       "Фамилия;Имя\nИванов;Пётр\nПетров;Олег\nИванов;Иван\n",
       "Фамилия;Имя\nИванов;Иван\nИванов;Пётр\nПетров;Олег\n",
       true,
       "",
       "№;line;surname;code;file;Имя\r\n"
       "1;2;Иванов;25;01-Иванов.txt;Иван\r\n"
       "2;3;Иванов;23;02-Иванов.txt;Пётр\r\n"
       "3;4;Петров;24;03-Петров.txt;Олег\r\n",
       {{"01-Иванов.txt", "03-Иванов.txt"}, {"02-Иванов.txt", "01-Иванов.txt"}, {"03-Петров.txt", "02-Петров.txt"}}},
      {"sorted by first name, no option",
       "Фамилия;Имя\nИванов;Пётр\nПетров;Олег\nИванов;Иван\n",
       "Фамилия;Имя\nИванов;Иван\nИванов;Пётр\nПетров;Олег\n",
       false,
       "group.txt: 3 lines of the roster hold other students than the register gives them; nothing written, since "
       "a code handed out never passes to another student:\n"
       "  line 2 of the roster holds Иванов (Имя: Иван), but in the register that line is Иванов (Имя: Пётр) "
       "(code 23)\n"
       "  line 3 of the roster holds Иванов, but in the register that line is Петров (code 24)\n"
       "  line 4 of the roster holds Петров, but in the register that line is Иванов (code 25)\n"
       "If lines were added, removed or moved, --renumber matches the students by surname; here it would do this:\n"
       "  Иванов, code 25: 03-Иванов.txt becomes 01-Иванов.txt\n"
       "  Иванов, code 23: 01-Иванов.txt becomes 02-Иванов.txt\n"
       "  Петров, code 24: 02-Петров.txt becomes 03-Петров.txt",
       "",
       {}},
      {"the two namesakes swapped in place",
       "Фамилия;Имя\nИванов;Пётр\nИванов;Иван\n",
       "Фамилия;Имя\nИванов;Иван\nИванов;Пётр\n",
       true,
       "",
       "№;line;surname;code;file;Имя\r\n"
       "1;2;Иванов;24;01-Иванов.txt;Иван\r\n"
       "2;3;Иванов;23;02-Иванов.txt;Пётр\r\n",
       {{"01-Иванов.txt", "02-Иванов.txt"}, {"02-Иванов.txt", "01-Иванов.txt"}}},
      {"one of two namesakes left, told apart",
       "Фамилия;Имя\nИванов;Пётр\nИванов;Иван\nПетров;Олег\n",
       "Фамилия;Имя\nИванов;Пётр\nПетров;Олег\n",
       true,
       "",
       "№;line;surname;code;file;Имя\r\n"
       "1;2;Иванов;23;01-Иванов.txt;Пётр\r\n"
       "2;3;Петров;25;02-Петров.txt;Олег\r\n"
       "2;3;Иванов;24;02-Иванов.txt;Иван\r\n",
       {{"01-Иванов.txt", "01-Иванов.txt"}, {"02-Петров.txt", "03-Петров.txt"}, {"02-Иванов.txt", "02-Иванов.txt"}}},
      {"nothing tells them apart, sorted, renumbered",
       "Фамилия;Группа\nИванов;ПИ-41\nПетров;ПИ-41\nИванов;ПИ-42\n",
       "Фамилия;Группа\nИванов;ПИ-41\nИванов;ПИ-42\nПетров;ПИ-41\n",
       true,
       guessed,
       "",
       {}},
      {"nothing tells them apart, sorted, no option",
       "Фамилия;Группа\nИванов;ПИ-41\nПетров;ПИ-41\nИванов;ПИ-42\n",
       "Фамилия;Группа\nИванов;ПИ-41\nИванов;ПИ-42\nПетров;ПИ-41\n",
       false,
       "group.txt: 2 lines of the roster hold other students than the register gives them; nothing written, since "
       "a code handed out never passes to another student:\n"
       "  line 3 of the roster holds Иванов, but in the register that line is Петров (code 24)\n"
       "  line 4 of the roster holds Петров, but in the register that line is Иванов (code 25)\n"
       "If lines were added, removed or moved, --renumber matches the students by surname; here it would do this:\n"
       "  Петров, code 24: 02-Петров.txt becomes 03-Петров.txt\n"
       "  namesakes Иванов on lines 2 and 3 of the roster, in the register on line 2 (code 23) and line 4 (code "
       "25): refused, which of them holds which code would be a guess; a column that tells them apart, such as "
       "their first names, settles it",
       "",
       {}},
      {"a plain list, one of two namesakes left",
       "Иванов\nИванов\nПетров\n",
       "Иванов\nПетров\n",
       true,
       "group.txt: nothing in the roster tells apart the namesakes below, and since the register was written they "
       "moved among the other students, or fewer of them are left; nothing written, since which of them holds "
       "which code would be a guess:\n"
       "  namesakes Иванов on line 1 of the roster, in the register on line 1 (code 23) and line 2 (code 24)\n"
       "Put them back in the order the register gives them and add a column that tells them apart (a first name "
       "\"Имя\", a patronymic \"Отчество\", an e-mail or a record-book number \"Номер зачётки\"): a batch records it "
       "in the register, and from then on the namesakes are matched by it, in any order.",
       "",
       {}},
      // Nothing moved against the others: in order, as before.
      {"a plain list, a student added before the namesakes",
       "Иванов\nПетров\nИванов\n",
       "Абрамов\nИванов\nПетров\nИванов\n",
       true,
       "",
       "№;line;surname;code;file\r\n"
       "1;1;Абрамов;30;01-Абрамов.txt\r\n"
       "2;2;Иванов;23;02-Иванов.txt\r\n"
       "3;3;Петров;24;03-Петров.txt\r\n"
       "4;4;Иванов;25;04-Иванов.txt\r\n",
       {{"02-Иванов.txt", "01-Иванов.txt"}, {"03-Петров.txt", "02-Петров.txt"}, {"04-Иванов.txt", "03-Иванов.txt"}}},
      // A register from before the roster had names still serves; the
      // next batch records them.
      {"names added to a plain list's roster",
       "Иванов\nИванов\n",
       "Фамилия;Имя\nИванов;Пётр\nИванов;Иван\n",
       true,
       "",
       "№;line;surname;code;file;Имя\r\n"
       "1;2;Иванов;23;01-Иванов.txt;Пётр\r\n"
       "2;3;Иванов;24;02-Иванов.txt;Иван\r\n",
       {{"01-Иванов.txt", "01-Иванов.txt"}, {"02-Иванов.txt", "02-Иванов.txt"}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TTempFolder folder;
    IssueGroup(c.First, 23);
    const std::map<std::string, std::string> first = Snapshot("out");
    if (!c.Refusal.empty()) {
      EXPECT_EQ(Refusal(c.Second, 30, false, c.Renumber), c.Refusal);
      EXPECT_EQ(Snapshot("out"), first);
      continue;
    }
    IssueGroup(c.Second, 30, false, c.Renumber);
    EXPECT_EQ(folder.Read("out/register.csv"), "\xEF\xBB\xBF" + c.Register);
    for (const auto& [now, before] : c.Files) {
      SCOPED_TRACE(now);
      EXPECT_EQ(folder.Read("out/" + now), first.at(before));
    }
  }
}

// The namesakes' warning names their sheets, and says whether a column
// tells them apart.
TEST(CliBatch, NamesTheNamesakesSheetsAndWhatTellsThemApart) {
  TTempFolder folder;
  std::vector<std::string> warnings;
  IssueGroup("Фамилия;Имя;Группа\nИванов;Пётр;ПИ-41\nПетров;Олег;ПИ-41\nИванов;Иван;ПИ-41\nЛи;;1\nЛи;;2\n", 23, false,
             false, &warnings);
  EXPECT_EQ(warnings, (std::vector<std::string>{
                          "warning: namesakes: Иванов on lines 2, 4 of the roster, sheets 01-Иванов.txt and "
                          "03-Иванов.txt; each gets a sheet and a code of their own, told apart by the column Имя",
                          "warning: namesakes: Ли on lines 5, 6 of the roster, sheets 04-Ли.txt and 05-Ли.txt; each "
                          "gets a sheet and a code of their own, but only their order tells them apart: a column of "
                          "their first names (\"Имя\") keeps their codes apart should the roster be sorted anew"}));
}

}  // namespace

namespace {

// The namesakes are told of when first issued, not on every reissue of the
// same roster; a new order among them (by the column that tells them
// apart) is told again.
TEST(CliBatch, TellsOfNamesakesWhenFirstIssuedOrMoved) {
  TTempFolder folder;
  const auto namesakeWarnings = [](const std::string& roster, bool renumber) {
    std::vector<std::string> warnings;
    IssueGroup(roster, 23, false, renumber, &warnings);
    return std::count_if(warnings.begin(), warnings.end(),
                         [](const std::string& w) { return w.rfind("warning: namesakes: ", 0) == 0; });
  };
  const std::string roster = "Фамилия;Имя\r\nИванов;Иван\r\nПетров;Пётр\r\nИванов;Пётр\r\n";
  EXPECT_EQ(namesakeWarnings(roster, false), 1);
  EXPECT_EQ(namesakeWarnings(roster, false), 0);
  EXPECT_EQ(namesakeWarnings("Фамилия;Имя\r\nИванов;Пётр\r\nПетров;Пётр\r\nИванов;Иван\r\n", true), 1);
  EXPECT_EQ(namesakeWarnings("Фамилия;Имя\r\nИванов;Пётр\r\nПетров;Пётр\r\nИванов;Иван\r\n", false), 0);
}

// A blank line removed shifts the lines but no sheet's number: the refusal
// still says what --renumber would do, and then does it.
TEST(CliBatch, SaysWhatRenumberingWouldDoWhenItRenamesNothing) {
  TTempFolder folder;
  IssueGroup("Иванов\n\nПетров\nСидоров\n", 23);
  const std::map<std::string, std::string> first = Snapshot("out");
  EXPECT_EQ(Refusal("Иванов\nПетров\nСидоров\n", 30),
            "group.txt: 1 line of the roster holds another student than the register gives it; nothing written, "
            "since a code handed out never passes to another student:\n"
            "  line 3 of the roster holds Сидоров, but in the register that line is Петров (code 24)\n"
            "If lines were added, removed or moved, --renumber matches the students by surname; here it would do "
            "this:\n"
            "  every student keeps the code and the sheet's file; only the register's roster lines follow the roster");
  EXPECT_EQ(Snapshot("out"), first);
  const TBatchResult result = IssueGroup("Иванов\nПетров\nСидоров\n", 30, false, true);
  EXPECT_EQ(std::make_tuple(result.Kept, result.Renamed, result.New), std::make_tuple(3u, 0u, 0u));
  EXPECT_EQ(folder.Read("out/register.csv"), std::string(kRegisterHeader) +
                                                 "1;1;Иванов;23;01-Иванов.txt\r\n"
                                                 "2;2;Петров;24;02-Петров.txt\r\n"
                                                 "3;3;Сидоров;25;03-Сидоров.txt\r\n");
}

}  // namespace

namespace {

// 43290 is a code the two families draw differently. A register that lost
// its column FSIN/FCOS (or had it edited) gives the intel student amd: the
// reissue reads the rounding back from the sheet in place and refuses,
// forced or not, respelled or not, before anything is written.
TEST(CliBatch, NeverRedrawsASheetWithAnotherRoundingThanItsOwn) {
  struct TCase {
    const char* Name;
    std::string Register;
    std::string Roster;
    bool Force;
    bool Respell;
  };
  const TCase cases[] = {
      {"the column deleted", "№;line;surname;code;file\r\n1;1;Иванов;43290;01-Иванов.txt\r\n", "Иванов\r\n", false,
       false},
      {"the column deleted, forced", "№;line;surname;code;file\r\n1;1;Иванов;43290;01-Иванов.txt\r\n", "Иванов\r\n",
       true, false},
      {"the column edited, forced", "№;line;surname;code;file;FSIN/FCOS\r\n1;1;Иванов;43290;01-Иванов.txt;amd\r\n",
       "Иванов\r\n", true, false},
      {"the column deleted, respelled and forced", "№;line;surname;code;file\r\n1;1;Иванов;43290;01-Иванов.txt\r\n",
       "Иваноф\r\n", true, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TTempFolder folder;
    WriteText("group.txt", "Иванов\r\n");
    TBatchRequest request = Request();
    request.FirstCode = 43290;
    request.Rounding = TRounding::Intel;
    TFixedClock clock;
    TRecordingReporter reporter;
    IssueBatch(request, clock, reporter);
    WriteText("out/register.csv", "\xEF\xBB\xBF" + c.Register);
    const std::map<std::string, std::string> before = Snapshot("out");
    WriteText("group.txt", c.Roster);
    TBatchRequest again = Request();
    again.Force = c.Force;
    again.Respell = c.Respell;
    EXPECT_THAT([&] { IssueBatch(again, clock, reporter); },
                ThrowsMessage<GroupError>(
                    "out/01-Иванов.txt is the intel sheet of its code 43290, but the register gives the student the "
                    "amd rounding; nothing written, forced or not, since a sheet handed out never changes its "
                    "variant: was the register's column FSIN/FCOS deleted? Put it back after the column of the file, "
                    "each row with the rounding its sheet was drawn with (amd or intel)"));
    EXPECT_EQ(Snapshot("out"), before);
  }
}

}  // namespace
