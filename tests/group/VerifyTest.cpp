/*
 * Takes a verification through its steps: BeginVerify makes a run from a request, ChooseRegister
 * settles which register applies, if any, and VerifyNext then judges one sheet at a time. The run
 * carries the state between the calls: the register, the verdict counts and which students have
 * handed in. The order matters, because absent students can be told only after the sheets have
 * been checked.
 */
#include "group/Verify.h"

#include <gtest/gtest.h>

#include "tests/group/GroupSupport.h"

namespace {

TVerifyRequest SampleRequest(bool fromCurrentFolder = true) {
  TVerifyRequest request;
  request.DataFolder = kSampleData;
  request.RegisterFromCurrentFolder = fromCurrentFolder;
  return request;
}

// Иванов (23) of the register handed in; Петров (24) did not.
const char* const kRegister = "line;surname;code;file\r\n1;Иванов;23;01-Иванов.txt\r\n2;Петров;24;02-Петров.txt\r\n";

TEST(Verify, HoldsTheSheetsToTheRegisterOfTheCurrentFolderOnlyWhenAllowed) {
  TTempFolder folder;
  folder.Write("register.csv", kRegister);
  folder.Write("01.txt", Fixture("sheet-23-ivanov.txt"));
  for (const bool allowed : {true, false}) {
    SCOPED_TRACE(allowed);
    TVerifyRun run = BeginVerify(SampleRequest(allowed));
    EXPECT_EQ(run.Fingerprint, kSampleFingerprint);
    ChooseRegister(run);
    EXPECT_EQ(run.Register.has_value(), allowed);
    EXPECT_EQ(run.RegisterFromCurrentFolder, allowed);
    EXPECT_EQ(run.RegisterPath, allowed ? "register.csv" : "");
    // The sheet is named 01.txt while the register's row says 01-Иванов.txt, and Иванов still
    // counts as present below; the file name does not have to agree.
    EXPECT_EQ(VerifyNext(run, "01.txt").Check.WithoutRegister, !allowed);
    std::vector<std::string> absent;
    for (const TRegisterRow* row : AbsentStudents(run)) absent.push_back(row->SurnameUtf8);
    EXPECT_EQ(absent, allowed ? std::vector<std::string>{"Петров"} : std::vector<std::string>{});
  }
}

TEST(Verify, AnUnreadableRegisterOfTheCurrentFolderIsSaidToComeFromThere) {
  TTempFolder folder;
  folder.Write("register.csv", "no register\r\n");
  folder.Write("named.csv", "no register\r\n");
  TVerifyRun run = BeginVerify(SampleRequest());
  EXPECT_THROW(ChooseRegister(run), CurrentFolderRegisterError);
  TVerifyRequest named = SampleRequest();
  // Both files are equally unreadable, so only the type of the error tells which was tried. A
  // register named in the request is taken in place of the current folder's.
  named.RegisterFile = "named.csv";
  run = BeginVerify(named);
  // The special error is caught first, so that the GroupError handler, which is the outcome
  // wanted, cannot take it and let the test pass.
  try {
    ChooseRegister(run);
    ADD_FAILURE() << "named.csv was read as a register";
  } catch (const CurrentFolderRegisterError&) {
    ADD_FAILURE() << "named.csv was taken for the current folder's";
  } catch (const GroupError&) {
  }
}

TEST(Verify, CountsEachVerdictAndTellsOfARegisterAmongTheSheetsOncePerFolder) {
  TTempFolder folder;
  std::string sheet = Fixture("sheet-23-ivanov.txt");
  folder.Write("good.txt", sheet);
  std::filesystem::create_directory("handed");
  folder.Write("handed/register.csv", kRegister);
  // Changes one digit and keeps the length. replace alters the string itself, so good.txt has to
  // be written before this line.
  folder.Write("handed/changed.txt", sheet.replace(sheet.find(":407 "), 5, ":408 "));
  folder.Write("handed/note.txt", "not a sheet\r\n");
  TVerifyRun run = BeginVerify(SampleRequest());
  ChooseRegister(run);
  // The only register lies in the folder handed, one level down, and must not be taken as the
  // current folder's.
  ASSERT_FALSE(run.Register);
  // Four sheets come of three names: good.txt, then changed.txt and note.txt from the folder, then
  // missing.txt, which is kept although it does not exist. register.csv is not among them.
  const TSheetsNamed named = SheetsNamed({"good.txt", "handed", "missing.txt"});
  ASSERT_EQ(named.Folders.size(), 1u);
  EXPECT_EQ(named.Folders[0].Sheets, 2u);
  std::vector<std::string> beside;
  for (const std::filesystem::path& each : named.Sheets) {
    const TSheetVerdict verdict = VerifyNext(run, each);
    beside.push_back(verdict.RegisterBeside ? verdict.RegisterBeside->string() : "-");
  }
  EXPECT_EQ(beside, (std::vector<std::string>{"-", "handed/register.csv", "-", "-"}));
  // Counts a refusal without reading a file. With note.txt it makes two that are not sheets, and
  // the total is 1 + 1 + 2 + 1 = 5.
  CountRefused(run, TVerdict::NotASheet);
  EXPECT_EQ(run.Counts.Matches, 1u);
  EXPECT_EQ(run.Counts.Differs, 1u);
  EXPECT_EQ(run.Counts.NotSheets, 2u);
  EXPECT_EQ(run.Counts.Unreadable, 1u);
  EXPECT_EQ(run.Counts.Checked(), 5u);
}

}  // namespace
