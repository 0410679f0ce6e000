/*
 * Puts issued task sheets, untouched, altered or re-saved, through CheckSheet and looks at the
 * verdict. The surname and code come out of the sheet itself, and the sheet they lead to, drawn
 * from the reference data, is what its lines are compared with. The resulting TSheetCheck carries
 * the status with its differences, cause or note, and FormatCheck turns it into the report. A
 * register comes in either afterwards, through CheckAgainstRegister on a finished check, or from
 * the start, through CheckRegisteredSheet, where the row also sets the rounding. The data folder
 * must be the one the sheet was drawn from, or the lines will not agree.
 */
#include "group/SheetCheck.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <sys/stat.h>

#include "group/GroupError.h"
#include "group/SheetIssuer.h"
#include "shell/files/Windows1251.h"
#include "tests/group/GroupSupport.h"

namespace {

using ::testing::ThrowsMessage;

// Line 13 of the golden sheet (code 23), in UTF-8.
const std::string kLine13 = "Н.В. сеть < X > :407   444   422   87   387   333   26   243   ";

// Changes the first occurrence only, in a copy, as text is taken by value. It throws when from is
// absent: otherwise a changed fixture would leave the sheet as it was, and a test of altered
// sheets would run on an unaltered one.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  if (at == std::string::npos) throw std::logic_error("no " + from + " in the sheet");
  return text.replace(at, from.size(), to);
}

// Neither a rounding nor a register is passed, so CheckSheet works with its defaults. The result
// is used after the folder object is gone, so it must not depend on the file.
TSheetCheck Check(const std::string& bytes) {
  TTempFolder folder;
  folder.Write("sheet.txt", bytes);
  TFixedClock clock;
  return CheckSheet("sheet.txt", kSampleData, clock);
}

// The baseline for the tests below: surname and code are not passed in, so these values can only
// have been read out of the sheet.
TEST(CliCheck, AnUntouchedSheetMatches) {
  const TSheetCheck check = Check(Fixture("sheet-23-ivanov.txt"));
  EXPECT_EQ(check.Status, TCheckStatus::Matches);
  EXPECT_EQ(check.SurnameUtf8, "Иванов");
  EXPECT_EQ(check.TaskCodeUtf8, "23");
  EXPECT_TRUE(check.Differences.empty());
}

TEST(CliCheck, NamesTheLinesThatDiffer) {
  const std::string golden = Fixture("sheet-23-ivanov.txt");
  const std::string lastLineStart = "\r\n                        \xC7\xE0\xE4\xE0\xED\xE8\xE5";  // "Задание"
  struct TCase {
    const char* Name;
    std::string Sheet;
    std::vector<TLineDifference> Differences;
    std::string Cause;
  };
  const TCase cases[] = {
      {"one digit", Replaced(golden, ":407 ", ":408 "),
       {{13, kLine13, Replaced(kLine13, "407", "408")}}, ""},
      {"last line gone", golden.substr(0, golden.find(lastLineStart) + 2),
       {{51, "                        Задание принял _________________________", std::nullopt}}, ""},
      {"a line added", golden + "P.S.\r\n", {{52, std::nullopt, "P.S."}}, ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TSheetCheck check = Check(c.Sheet);
    EXPECT_EQ(check.Status, TCheckStatus::Differs);
    // Stops the test on a wrong count, since the loop below indexes both lists.
    ASSERT_EQ(check.Differences.size(), c.Differences.size());
    for (std::size_t i = 0; i < c.Differences.size(); ++i) {
      EXPECT_EQ(check.Differences[i].Line, c.Differences[i].Line);
      EXPECT_EQ(check.Differences[i].Expected, c.Differences[i].Expected);
      EXPECT_EQ(check.Differences[i].Found, c.Differences[i].Found);
    }
    EXPECT_EQ(check.Cause, c.Cause);
  }
}

// The sheet is in Windows-1251, but the report quotes its lines in UTF-8, ready to print beside
// the file name. A sheet that matches takes a single line.
TEST(CliCheck, ReportsExpectedAndFoundInUtf8) {
  TSheetCheck check = Check(Replaced(Fixture("sheet-23-ivanov.txt"), ":407 ", ":408 "));
  EXPECT_EQ(FormatCheck("01-Иванов.txt", check),
            "01-Иванов.txt: DIFFERS (Иванов, code 23)\n"
            "  line 13 expected: \"" + kLine13 + "\"\n"
            "  line 13 found:    \"" + Replaced(kLine13, "407", "408") + "\"\n");
  EXPECT_EQ(FormatCheck("a.txt", Check(Fixture("sheet-23-ivanov.txt"))), "a.txt: matches (Иванов, code 23)\n");
}

TEST(CliCheck, TellsWhatIsNotATaskSheet) {
  const std::string golden = Fixture("sheet-23-ivanov.txt");
  const std::pair<std::string, std::string> cases[] = {
      {"", "not a task sheet: no surname on line 6 and code on line 47"},
      {"line,surname,code\r\n1,Иванов,23\r\n", "not a task sheet: no surname on line 6 and code on line 47"},
      {golden.substr(0, 1000), "not a task sheet: no surname on line 6 and code on line 47"},
      {"выдано студенту 4 курса  Иванов\r\n", "not a task sheet: no surname on line 6 and code on line 47"},
      {Fixture("blank-sheet.txt"), "no task code on line 47: nothing was drawn for this sheet"},
  };
  for (const auto& [bytes, cause] : cases) {
    SCOPED_TRACE(cause);
    const TSheetCheck check = Check(bytes);
    EXPECT_EQ(check.Status, TCheckStatus::Unreadable);
    EXPECT_EQ(check.Cause, cause);
  }
}

// Drops each CR, wherever it stands. For text with CR LF ends, that leaves plain LF ends.
std::string WithoutCarriageReturns(const std::string& text) {
  std::string lf;
  for (const char c : text) {
    if (c != '\r') lf += c;
  }
  return lf;
}

// What an editor changes on saving, that is encoding, BOM, line ends and the last line end, must
// not count as a difference, but is named in a note. A real change still counts: with UTF-8 and
// one digit altered the status is Differs, and the note moves to a line of its own above the
// differences.
TEST(CliCheck, ComparesTheTextOfASheetAnEditorReSaved) {
  const std::string golden = Fixture("sheet-23-ivanov.txt");
  const std::string utf8 = Windows1251ToUtf8(golden);
  struct TCase {
    const char* Name;
    std::string Sheet;
    TCheckStatus Status;
    std::string Report;
  };
  const TCase cases[] = {
      {"LF line ends", WithoutCarriageReturns(golden), TCheckStatus::Matches,
       "s.txt: matches (Иванов, code 23); re-saved with LF line ends; the text is the same\n"},
      {"UTF-8", utf8, TCheckStatus::Matches, "s.txt: matches (Иванов, code 23); re-saved as UTF-8; the text is the same\n"},
      {"UTF-8 with a BOM and LF", "\xEF\xBB\xBF" + WithoutCarriageReturns(utf8), TCheckStatus::Matches,
       "s.txt: matches (Иванов, code 23); re-saved as UTF-8 with a byte-order mark, with LF line ends; the text is "
       "the same\n"},
      {"no line end after the last line", golden.substr(0, golden.size() - 2), TCheckStatus::Matches,
       "s.txt: matches (Иванов, code 23); re-saved with another end of the file; the text is the same\n"},
      {"UTF-8 and one digit changed", Replaced(utf8, ":407 ", ":408 "), TCheckStatus::Differs,
       "s.txt: DIFFERS (Иванов, code 23)\n"
       "  re-saved as UTF-8\n"
       "  line 13 expected: \"" + kLine13 + "\"\n"
       "  line 13 found:    \"" + Replaced(kLine13, "407", "408") + "\"\n"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TSheetCheck check = Check(c.Sheet);
    EXPECT_EQ(check.Status, c.Status);
    EXPECT_EQ(FormatCheck("s.txt", check), c.Report);
  }
}

TEST(CliCheck, HoldsTheSurnameAndCodeToTheRegister) {
  const std::pair<std::vector<TRegisterRow>, std::string> cases[] = {
      {{{1, "Иванов", "23", "01-Иванов.txt"}, {2, "Петров", "24", "02-Петров.txt"}},
       "s.txt: matches (Иванов, code 23)\n"},
      {{{1, "Иванов", "24", "01-Иванов.txt"}, {2, "Петров", "23", "02-Петров.txt"}},
       "s.txt: DIFFERS (Иванов, code 23)\n  the register gives the code 23 to Петров (line 2), not to Иванов\n"},
      {{{1, "Иванов", "24", "01-Иванов.txt"}},
       "s.txt: DIFFERS (Иванов, code 23)\n  not in the register: no row holds the code 23\n"},
      // A name that looks the same: what tells it apart is shown.
      {{{1, "Иванов\u00A0", "23", "01-Иванов.txt"}},
       "s.txt: DIFFERS (Иванов, code 23)\n  the register gives the code 23 to Иванов<U+00A0> (line 1), not to "
       "Иванов\n"},
      {{{1, "\u200BИва\u2009нов", "23", "01-Иванов.txt"}},
       "s.txt: DIFFERS (Иванов, code 23)\n  the register gives the code 23 to <U+200B>Ива<U+2009>нов (line 1), "
       "not to Иванов\n"},
  };
  for (const auto& [rows, report] : cases) {
    SCOPED_TRACE(report);
    TRegister reg;
    reg.Rows = rows;
    TSheetCheck check = Check(Fixture("sheet-23-ivanov.txt"));
    // Changes the check in place, and can turn a sheet that matched into one that differs. It has
    // to follow CheckSheet, which supplies the surname and code it looks for.
    CheckAgainstRegister(check, reg);
    EXPECT_EQ(FormatCheck("s.txt", check), report);
  }
}

// The sheet of code -999530 written by an Intel unit, which the amd rounding
// draws otherwise: found with either family tried, and named.
TEST(CliCheck, FindsTheRoundingThatDrewASheet) {
  const std::string intel = Fixture("sheet-999530-ivanov-intel.txt");
  TSheetCheck check = Check(intel);
  EXPECT_EQ(check.Status, TCheckStatus::Matches);
  EXPECT_EQ(check.Rounding, TRounding::Intel);
  EXPECT_EQ(FormatCheck("s.txt", check), "s.txt: matches (Иванов, code -999530); drawn with the intel rounding\n");

  // Told to compare with amd alone, it differs.
  TTempFolder folder;
  folder.Write("sheet.txt", intel);
  TFixedClock clock;
  // A named variable, because the span only points at it and needs an object that lives through
  // the call.
  const TRounding amd = TRounding::Amd;
  EXPECT_EQ(CheckSheet("sheet.txt", kSampleData, clock, std::span(&amd, 1)).Status, TCheckStatus::Differs);

  // One line changed: the intel sheet is the closest, and only that line is named.
  const std::string changed = Replaced(intel, Utf8ToWindows1251("Кемерово"), Utf8ToWindows1251("Кемерова"));
  folder.Write("sheet.txt", changed);
  // The roundings are left out here, unlike in the call above, so both are tried again and the
  // closer one has to be picked.
  check = CheckSheet("sheet.txt", kSampleData, clock);
  EXPECT_EQ(check.Status, TCheckStatus::Differs);
  EXPECT_EQ(check.Rounding, TRounding::Intel);
  ASSERT_EQ(check.Differences.size(), 1u);
  EXPECT_THAT(FormatCheck("s.txt", check),
              ::testing::HasSubstr("\n  compared with the sheet of the intel rounding, the closest\n  line 36 expected:"));
}

// With a register, the row's rounding decides.
TEST(CliCheck, HoldsTheRoundingToTheRegister) {
  TTempFolder folder;
  folder.Write("sheet.txt", Fixture("sheet-999530-ivanov-intel.txt"));
  TFixedClock clock;
  TRegister reg;
  reg.Rows = {{1, "Иванов", "-999530", "01-Иванов.txt"}};
  // The braces above stop at the file name, so the rounding is still the default, amd, until it is
  // set here.
  reg.Rows[0].Rounding = TRounding::Intel;
  EXPECT_EQ(FormatCheck("s.txt", CheckRegisteredSheet("sheet.txt", kSampleData, clock, reg)),
            "s.txt: matches (Иванов, code -999530); drawn with the intel rounding\n");
  // The same file with another row: the sheet is a sound intel one, so the report gives the
  // mismatch of roundings as the single cause and does not list the lines that amd would draw
  // otherwise.
  reg.Rows[0].Rounding = TRounding::Amd;
  EXPECT_EQ(FormatCheck("s.txt", CheckRegisteredSheet("sheet.txt", kSampleData, clock, reg)),
            "s.txt: DIFFERS (Иванов, code -999530)\n  the register issued the code -999530 with the amd rounding, but "
            "this is the sheet of the intel rounding\n");
  // The golden sheet of code 23 is every rounding's: registered as intel, it matches too.
  folder.Write("sheet.txt", Fixture("sheet-23-ivanov.txt"));
  // Assigning new rows brings the default rounding back, so intel has to be set again on the next
  // line.
  reg.Rows = {{1, "Иванов", "23", "01-Иванов.txt"}};
  reg.Rows[0].Rounding = TRounding::Intel;
  EXPECT_EQ(FormatCheck("s.txt", CheckRegisteredSheet("sheet.txt", kSampleData, clock, reg)),
            "s.txt: matches (Иванов, code 23); drawn with the intel rounding\n");
}

// Trouble with the sheet is reported in Cause, without the file's name, which FormatCheck takes
// separately. Trouble with the reference data throws, since no sheet could be checked against it.
TEST(CliCheck, NamesWhatCannotBeRead) {
  TTempFolder folder;
  TFixedClock clock;
  std::filesystem::create_directory("folder");
  EXPECT_EQ(CheckSheet("missing.txt", kSampleData, clock).Cause,
            "cannot open for reading: No such file or directory");
  EXPECT_EQ(CheckSheet("folder", kSampleData, clock).Cause, "is a folder");
  // The FIFO has no writer, so a check that simply opened it for reading would wait forever.
  ASSERT_EQ(::mkfifo("fifo.txt", 0600), 0);
  EXPECT_EQ(CheckSheet("fifo.txt", kSampleData, clock).Cause, "is a FIFO, not a regular file");
  EXPECT_EQ(CheckSheet("/dev/zero", kSampleData, clock).Cause, "is a device, not a regular file");
  // A good sheet has to be in place here, so that the failure can only come from the folder
  // "nowhere".
  folder.Write("sheet.txt", Fixture("sheet-23-ivanov.txt"));
  EXPECT_THAT([&] { CheckSheet("sheet.txt", "nowhere", clock); },
              ThrowsMessage<GroupError>("nowhere/massiv1.txt: cannot open for reading: File not found"));
}

// Reference files with LF line ends put line feeds into the list entries,
// and the sheet prints them inside its lines.
TEST(CliCheck, ALineFeedInsideALineIsPartOfTheLine) {
  TTempFolder folder;
  std::filesystem::create_directory("data");
  // Copies the four reference files without their CRs. A reader that splits at CR LF alone then
  // finds no line ends, and the LFs stay in the entries.
  for (const char* name : {kConsumerFile1Name, kConsumerFile2Name, kHouseTypeFileName, kCityFileName}) {
    std::string lines;
    for (const char c : TTempFolder::ReadFile(kSampleData / name)) {
      if (c != '\r') lines += c;
    }
    folder.Write(std::string("data/") + name, lines);
  }
  TFixedClock clock;
  TSheetRequest request;
  request.Surname = "\xC8\xE2\xE0\xED\xEE\xE2";  // Иванов
  request.TaskCode = "23";
  request.DataFolder = "data";
  request.Target = "sheet.txt";
  TQuietReporter reporter;
  // Draws the sheet from the altered data and writes it to Target, which is read back on the next
  // line.
  IssueSheet(request, clock, reporter);
  const std::string sheet = folder.Read("sheet.txt");
  // A sheet has 51 lines, so more than 51 line feeds prove that some stand inside a line. Without
  // this the test could pass on a sheet that lacks the very thing it is about.
  ASSERT_GT(std::count(sheet.begin(), sheet.end(), '\n'), 51) << "no line feed inside a line";

  // Compared with the same altered folder: drawn from kSampleData, the expected lines would lack
  // the line feeds.
  const TSheetCheck check = CheckSheet("sheet.txt", "data", clock);
  EXPECT_EQ(check.Status, TCheckStatus::Matches) << check.Cause;
  EXPECT_EQ(check.SurnameUtf8, "Иванов");
  EXPECT_EQ(check.TaskCodeUtf8, "23");
  // As issued, not re-saved: no word on its line ends.
  EXPECT_EQ(check.Note, "");
}

}  // namespace
