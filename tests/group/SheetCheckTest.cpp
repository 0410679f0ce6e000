/*
 * Pins down how a handed-in sheet is checked against the one its surname and code should give,
 * down to the exact wording of each report. The common path starts with the bytes of a fixture,
 * edits them with small helpers such as Replaced or EditedLine, and hands them to Check, which
 * stores them in a temporary folder and runs CheckSheet. The resulting TSheetCheck goes, in some
 * tests by way of CheckAgainstRegister, to FormatCheck, whose whole text is compared. The golden
 * sheets are Windows-1251 with CRLF line ends while the literals and reports are UTF-8, so an edit
 * must use the encoding of the text it changes. Tests that need several files, folders or FIFOs
 * set up their own TTempFolder and name paths relative to it.
 */
#include "group/SheetCheck.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <sys/stat.h>

#include "common/GroupError.h"
#include "group/SheetIssuer.h"
#include "common/ShownText.h"
#include "common/Utf8.h"
#include "common/Windows1251.h"
#include "tests/group/GroupSupport.h"

namespace {

using ::testing::ThrowsMessage;

// Line 13 of the golden sheet (code 23), in UTF-8.
const std::string kLine13 = "Н.В. сеть < X > :407   444   422   87   387   333   26   243   ";

// Changes the first occurrence only. A text without `from` throws, since otherwise the test would
// go on with an unedited sheet and check something else than its name says. `text`, `from` and
// `to` must share one encoding, as the search compares bytes.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  if (at == std::string::npos) throw std::logic_error("no " + from + " in the sheet");
  return text.replace(at, from.size(), to);
}

// The sheet with its line `line` (1-based) taken out, or `added` put before it.
std::string EditedLine(const std::string& sheet, std::size_t line, const std::string& added = "") {
  std::size_t start = 0;
  for (std::size_t i = 1; i < line; ++i) start = sheet.find("\r\n", start) + 2;
  // An empty `added` means deletion, so an empty line cannot be inserted through this helper. The
  // inserted text gets its own CRLF, which leaves the old line `line` whole as line `line` + 1.
  if (!added.empty()) return sheet.substr(0, start) + added + "\r\n" + sheet.substr(start);
  // Deletion takes the line together with its CRLF, so the line must have one; the lines after it
  // move up by one.
  return sheet.substr(0, start) + sheet.substr(sheet.find("\r\n", start) + 2);
}

// In UTF-8, as reports and Differences hold it. The leading spaces belong to the line and are
// compared too. To be put into a golden sheet it must first go through Utf8ToWindows1251.
const std::string kLine3 = "                          ЗАДАНИЕ";

// Runs CheckSheet over the given bytes with the sample data, a fixed clock and the default choice
// of roundings. The relative name works because the temporary folder is the current one while
// `folder` lives. The result is returned by value and is used after the folder object is gone.
TSheetCheck Check(const std::string& bytes) {
  TTempFolder folder;
  folder.Write("sheet.txt", bytes);
  TFixedClock clock;
  return CheckSheet("sheet.txt", kSampleData, clock);
}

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
    // The members are the line number, the expected text, the found text and the line where it was
    // found. No expected text marks an extra line, no found text a missing one.
    std::vector<TLineDifference> Differences;
    // Empty in each case here: a sheet that could be read and differs is described by its
    // Differences, not by a cause.
    std::string Cause;
  };
  const TCase cases[] = {
      {"one digit", Replaced(golden, ":407 ", ":408 "), {{13, kLine13, Replaced(kLine13, "407", "408")}}, ""},
      {"last line gone",
       golden.substr(0, golden.find(lastLineStart) + 2),
       {{51, "                        Задание принял _________________________", std::nullopt}},
       ""},
      {"a line added", golden + "P.S.\r\n", {{52, std::nullopt, "P.S."}}, ""},
      // The surname and the code are found off their lines, and no line
      // after the one deleted or added is taken for changed.
      {"line 3 deleted", EditedLine(golden, 3), {{3, kLine3, std::nullopt}}, ""},
      {"line 13 deleted", EditedLine(golden, 13), {{13, kLine13, std::nullopt}}, ""},
      {"a line added before line 13", EditedLine(golden, 13, "P.S."), {{13, std::nullopt, "P.S."}}, ""},
      {"line 3 deleted and line 13 changed",
       EditedLine(Replaced(golden, ":407 ", ":408 "), 3),
       {{3, kLine3, std::nullopt}, {13, kLine13, Replaced(kLine13, "407", "408"), 12}},
       ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TSheetCheck check = Check(c.Sheet);
    EXPECT_EQ(check.Status, TCheckStatus::Differs);
    // ASSERT rather than EXPECT, because the loop below indexes both vectors by the expected size
    // and would read past the end of a shorter result. A failure here leaves the whole test, so
    // later cases do not run.
    ASSERT_EQ(check.Differences.size(), c.Differences.size());
    for (std::size_t i = 0; i < c.Differences.size(); ++i) {
      EXPECT_EQ(check.Differences[i].Line, c.Differences[i].Line);
      EXPECT_EQ(check.Differences[i].Expected, c.Differences[i].Expected);
      EXPECT_EQ(check.Differences[i].Found, c.Differences[i].Found);
      EXPECT_EQ(check.Differences[i].FoundLine, c.Differences[i].FoundLine);
    }
    EXPECT_EQ(check.Cause, c.Cause);
  }
}

TEST(CliCheck, ReportsExpectedAndFoundInUtf8) {
  TSheetCheck check = Check(Replaced(Fixture("sheet-23-ivanov.txt"), ":407 ", ":408 "));
  // The first argument is only the name to print; the sheet itself was read as sheet.txt inside
  // Check.
  EXPECT_EQ(FormatCheck("01-Иванов.txt", check),
            "01-Иванов.txt: DIFFERS (Иванов, code 23)\n"
            "  line 13 expected: \"" +
                kLine13 +
                "\"\n"
                "  line 13 found:    \"" +
                Replaced(kLine13, "407", "408") + "\"\n");
  EXPECT_EQ(FormatCheck("a.txt", Check(Fixture("sheet-23-ivanov.txt"))), "a.txt: matches (Иванов, code 23)\n");
}

// A line deleted or added is said so first, and the lines that moved are
// shown where they are.
TEST(CliCheck, SaysWhichLinesAreMissingOrExtra) {
  const std::string golden = Fixture("sheet-23-ivanov.txt");
  const std::pair<std::string, std::string> cases[] = {
      {EditedLine(golden, 3),
       "s.txt: DIFFERS (Иванов, code 23)\n"
       "  50 lines instead of 51: line 3 is missing\n"
       "  line 3 missing:  \"" +
           kLine3 + "\"\n"},
      {EditedLine(EditedLine(golden, 13), 3),
       "s.txt: DIFFERS (Иванов, code 23)\n"
       "  49 lines instead of 51: lines 3, 13 are missing\n"
       "  line 3 missing:  \"" +
           kLine3 +
           "\"\n"
           "  line 13 missing:  \"" +
           kLine13 + "\"\n"},
      {EditedLine(Replaced(golden, ":407 ", ":408 "), 1, "P.S."),
       "s.txt: DIFFERS (Иванов, code 23)\n"
       "  52 lines instead of 51: line 1 is extra\n"
       "  line 1 extra:    \"P.S.\"\n"
       "  line 13 expected: \"" +
           kLine13 +
           "\"\n"
           "  line 14 found:    \"" +
           Replaced(kLine13, "407", "408") + "\"\n"},
      // The same count, but a line moved.
      {EditedLine(EditedLine(golden, 3), 13, Utf8ToWindows1251(kLine3)),
       "s.txt: DIFFERS (Иванов, code 23)\n"
       "  line 3 is missing; line 13 is extra\n"
       "  line 3 missing:  \"" +
           kLine3 +
           "\"\n"
           "  line 13 extra:    \"" +
           kLine3 + "\"\n"},
  };
  // The report doubles as the trace label, so a failing case is told by the text it should have
  // given.
  for (const auto& [sheet, report] : cases) {
    SCOPED_TRACE(report);
    EXPECT_EQ(FormatCheck("s.txt", Check(sheet)), report);
  }
}

TEST(CliCheck, TellsWhatIsNotATaskSheet) {
  const std::string golden = Fixture("sheet-23-ivanov.txt");
  const std::pair<std::string, std::string> cases[] = {
      {"", "not a task sheet: no surname on line 6 and code on line 47"},
      {"line,surname,code\r\n1,Иванов,23\r\n", "not a task sheet: no surname on line 6 and code on line 47"},
      // One of the two texts found: the other's place is named, and what
      // stands there shown, a look-alike character and all.
      {golden.substr(0, 1000), "not a task sheet: line 6 holds the surname, but there is no line 47 for the code"},
      {"выдано студенту 4 курса  Иванов\r\n",
       "not a task sheet: line 1 holds the surname, but there is no line 47 for the code"},
      {Replaced(golden, "\xD8\xE8\xF4\xF0 ", "\xD8\xE8\xF4\xF0\xA0"),  // "Шифр" and a no-break space
       "not a task sheet: line 6 holds the surname, but line 47 begins with \"Шифр<U+00A0>задания : <U+0020>\" "
       "where a sheet has \"Шифр задания : <U+0020>\" before the code"},
      {Replaced(Windows1251ToUtf8(golden), "Шифр ", "Шифр\u00A0"),
       "not a task sheet: line 6 holds the surname, but line 47 begins with \"Шифр<U+00A0>задания : <U+0020>\" "
       "where a sheet has \"Шифр задания : <U+0020>\" before the code"},
      {Replaced(golden, "\xE2\xFB\xE4\xE0\xED\xEE ", "\xE2\xFB\xE4\xE0\xED\xEE\t"),  // "выдано" and a tab
       "not a task sheet: line 47 holds the code, but line 6 begins with \"выдано\\x09студенту 4 курса <U+0020>\" "
       "where a sheet has \"выдано студенту 4 курса <U+0020>\" before the surname"},
      {Fixture("blank-sheet.txt"), "no task code on line 47: nothing was drawn for this sheet"},
  };
  for (const auto& [bytes, cause] : cases) {
    SCOPED_TRACE(cause);
    const TSheetCheck check = Check(bytes);
    // Unreadable is kept apart from Differs: without a surname and a code there is no expected
    // sheet to compare with, so Cause explains the result instead of Differences.
    EXPECT_EQ(check.Status, TCheckStatus::Unreadable);
    EXPECT_EQ(check.Cause, cause);
  }
}

// Drops each CR, not just those before an LF. It serves Windows-1251 and UTF-8 alike, since the
// byte 0D is never part of a longer UTF-8 character. It must not be run on UTF-16 bytes, where 0D
// can be half of a code unit; the cases below strip first and convert afterwards.
std::string WithoutCarriageReturns(const std::string& text) {
  std::string lf;
  for (const char c : text) {
    if (c != '\r') lf += c;
  }
  return lf;
}

// UTF-8 text as UTF-16 code units, without a byte-order mark: the sheet as
// Notepad saves it. Decoded here by hand, apart from the code under test.
std::string Utf16(const std::string& utf8, bool littleEndian) {
  // The input must be well-formed UTF-8: lead bytes are trusted for the length and continuation
  // bytes are read without a bounds check. Callers put the byte-order mark in front themselves,
  // and it has to agree with `littleEndian`.
  std::string units;
  // Appends one 16-bit unit, so `value` must not exceed FFFF. The letter И, U+0418, becomes the
  // bytes 18 04 in little-endian order and 04 18 in big-endian. The braces build a string of two
  // characters; parentheses would pick the constructor that takes a count and a character.
  const auto unit = [&](unsigned value) {
    const char high = static_cast<char>(value >> 8), low = static_cast<char>(value & 0xFF);
    units += littleEndian ? std::string{low, high} : std::string{high, low};
  };
  for (std::size_t i = 0; i < utf8.size();) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    // The lead byte tells the length: below 80 one byte, C0 to DF two, E0 to EF three, from F0
    // four.
    const std::size_t length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
    // Strips the length bits from the lead byte: the mask is 1F for two bytes, 0F for three and 07
    // for four. Each continuation byte then adds its low six bits. For F3 A0 81 81 the value goes
    // 3, E0, 3801, E0041, which is the tag character used in the cases below.
    unsigned value = length == 1 ? byte : byte & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) value = (value << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    i += length;
    // Characters above FFFF do not fit one unit and become a surrogate pair. For U+E0041 the rest
    // after taking off 10000 is D0041; its upper ten bits, 340, give DB40 and its lower ten, 41,
    // give DC41.
    if (value >= 0x10000) {
      unit(0xD800 + ((value - 0x10000) >> 10));
      unit(0xDC00 + ((value - 0x10000) & 0x3FF));
    } else {
      unit(value);
    }
  }
  return units;
}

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
      {"UTF-8", utf8, TCheckStatus::Matches,
       "s.txt: matches (Иванов, code 23); re-saved as UTF-8; the text is the same\n"},
      {"UTF-8 with a BOM and LF", "\xEF\xBB\xBF" + WithoutCarriageReturns(utf8), TCheckStatus::Matches,
       "s.txt: matches (Иванов, code 23); re-saved as UTF-8 with a byte-order mark, with LF line ends; the text is "
       "the same\n"},
      {"no line end after the last line", golden.substr(0, golden.size() - 2), TCheckStatus::Matches,
       "s.txt: matches (Иванов, code 23); re-saved with another end of the file; the text is the same\n"},
      {"UTF-8 and one digit changed", Replaced(utf8, ":407 ", ":408 "), TCheckStatus::Differs,
       "s.txt: DIFFERS (Иванов, code 23)\n"
       "  re-saved as UTF-8\n"
       "  line 13 expected: \"" +
           kLine13 +
           "\"\n"
           "  line 13 found:    \"" +
           Replaced(kLine13, "407", "408") + "\"\n"},
      // Notepad's "Unicode" and "Unicode big endian".
      {"UTF-16 LE", "\xFF\xFE" + Utf16(utf8, true), TCheckStatus::Matches,
       "s.txt: matches (Иванов, code 23); re-saved as UTF-16 (little-endian, Notepad's \"Unicode\"); the text is the "
       "same\n"},
      {"UTF-16 BE and LF", "\xFE\xFF" + Utf16(WithoutCarriageReturns(utf8), false), TCheckStatus::Matches,
       "s.txt: matches (Иванов, code 23); re-saved as UTF-16 (big-endian), with LF line ends; the text is the same\n"},
      {"UTF-16 LE and one digit changed", "\xFF\xFE" + Utf16(Replaced(utf8, ":407 ", ":408 "), true),
       TCheckStatus::Differs,
       "s.txt: DIFFERS (Иванов, code 23)\n"
       "  re-saved as UTF-16 (little-endian, Notepad's \"Unicode\")\n"
       "  line 13 expected: \"" +
           kLine13 +
           "\"\n"
           "  line 13 found:    \"" +
           Replaced(kLine13, "407", "408") + "\"\n"},
      // Characters that Windows-1251 lacks are part of the text: invisible
      // tags inside the surname, or a character in place of a digit. No
      // sheet holds them, so none matches, and they are shown.
      {"UTF-8, tags in the surname", Replaced(utf8, "Иванов", "Ив\U000E0041\U000E0042ан\U000E0041ов"),
       TCheckStatus::Differs,
       "s.txt: DIFFERS (Ив<U+E0041><U+E0042>ан<U+E0041>ов, code 23)\n"
       "  re-saved as UTF-8, with characters that Windows-1251 lacks and no sheet holds: <U+E0041>, <U+E0042>\n"
       "  line 6 expected: \"выдано студенту 4 курса  Иванов\"\n"
       "  line 6 found:    \"выдано студенту 4 курса  Ив<U+E0041><U+E0042>ан<U+E0041>ов\"\n"},
      {"UTF-16, a tag after the code", "\xFF\xFE" + Utf16(Replaced(utf8, ":  23", ":  23\U000E007F"), true),
       TCheckStatus::Differs,
       "s.txt: DIFFERS (Иванов, code 23<U+E007F>)\n"
       "  re-saved as UTF-16 (little-endian, Notepad's \"Unicode\"), with characters that Windows-1251 lacks and "
       "no sheet holds: <U+E007F>\n"
       "  line 47 expected: \"Шифр задания :  23\"\n"
       "  line 47 found:    \"Шифр задания :  23<U+E007F>\"\n"},
      {"UTF-8, a visible character Windows-1251 lacks", Replaced(utf8, ":407 ", ":4½7 "), TCheckStatus::Differs,
       "s.txt: DIFFERS (Иванов, code 23)\n"
       "  re-saved as UTF-8, with characters that Windows-1251 lacks and no sheet holds: ½\n"
       "  line 13 expected: \"" +
           kLine13 +
           "\"\n"
           "  line 13 found:    \"" +
           Replaced(kLine13, "407", "4½7") + "\"\n"},
      {"UTF-8, an invisible character Windows-1251 lacks", Replaced(utf8, ":407 ", ":4\u20070 "), TCheckStatus::Differs,
       "s.txt: DIFFERS (Иванов, code 23)\n"
       "  re-saved as UTF-8, with characters that Windows-1251 lacks and no sheet holds: <U+2007>\n"
       "  line 13 expected: \"" +
           kLine13 +
           "\"\n"
           "  line 13 found:    \"" +
           Replaced(kLine13, "407", "4<U+2007>0") + "\"\n"},
      {"UTF-8, a broken byte", Replaced(utf8, ":407 ", ":40\xFF "), TCheckStatus::Differs,
       "s.txt: DIFFERS (Иванов, code 23)\n"
       "  re-saved as UTF-8, with characters that Windows-1251 lacks and no sheet holds: \\xFF\n"
       "  line 13 expected: \"" +
           kLine13 +
           "\"\n"
           "  line 13 found:    \"" +
           Replaced(kLine13, "407", "40\\xFF") + "\"\n"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TSheetCheck check = Check(c.Sheet);
    // Status is compared apart from the report, since callers can act on it without reading the
    // text.
    EXPECT_EQ(check.Status, c.Status);
    EXPECT_EQ(FormatCheck("s.txt", check), c.Report);
  }
}

TEST(CliCheck, HoldsTheSurnameAndCodeToTheRegister) {
  // The row is looked up by code and its surname is then compared. In the second case Иванов does
  // have a row, but the report names Петров, who holds 23; in the third no row holds 23 and the
  // surname's own row is not mentioned. Names are compared exactly, so a no-break, zero-width or
  // thin space makes another name, and the report spells it out.
  const std::pair<std::vector<TRegisterRow>, std::string> cases[] = {
      {{{1, "Иванов", "23", "01-Иванов.txt"}, {2, "Петров", "24", "02-Петров.txt"}},
       "s.txt: matches (Иванов, code 23)\n"},
      {{{1, "Иванов", "24", "01-Иванов.txt"}, {2, "Петров", "23", "02-Петров.txt"}},
       "s.txt: DIFFERS (Иванов, code 23)\n  the register gives the code 23 to the surname Петров (line 2), not "
       "Иванов\n"},
      {{{1, "Иванов", "24", "01-Иванов.txt"}},
       "s.txt: DIFFERS (Иванов, code 23)\n  not in the register: no row holds the code 23\n"},
      // A name that looks the same: what tells it apart is shown.
      {{{1, "Иванов\u00A0", "23", "01-Иванов.txt"}},
       "s.txt: DIFFERS (Иванов, code 23)\n  the register gives the code 23 to the surname Иванов<U+00A0> (line 1), not "
       "Иванов\n"},
      {{{1, "\u200BИва\u2009нов", "23", "01-Иванов.txt"}},
       "s.txt: DIFFERS (Иванов, code 23)\n  the register gives the code 23 to the surname <U+200B>Ива<U+2009>нов (line "
       "1), "
       "not Иванов\n"},
  };
  for (const auto& [rows, report] : cases) {
    SCOPED_TRACE(report);
    TRegister reg;
    reg.Rows = rows;
    // Taken anew for each case, because CheckAgainstRegister changes the check it is given. It
    // starts as Matches, so a DIFFERS below comes from the register alone.
    TSheetCheck check = Check(Fixture("sheet-23-ivanov.txt"));
    CheckAgainstRegister(check, reg);
    EXPECT_EQ(FormatCheck("s.txt", check), report);
  }
}

// Without a register a copied sheet matches its code under any surname: the
// verdict says that the surname went unchecked.
TEST(CliCheck, SaysWhenTheSurnameWentUnchecked) {
  TSheetCheck matches = Check(Fixture("sheet-23-ivanov.txt"));
  // Set by hand, as CheckSheet knows nothing of registers. The flag adds a remark and does not
  // change the verdict: a match stays a match with the remark after a semicolon, and a difference
  // gets it on its own line before the differing lines.
  matches.WithoutRegister = true;
  EXPECT_EQ(FormatCheck("s.txt", matches),
            "s.txt: matches (Иванов, code 23); the surname is not checked: no --register given and no register.csv in "
            "the current folder\n");
  TSheetCheck differs = Check(Replaced(Fixture("sheet-23-ivanov.txt"), ":407 ", ":408 "));
  differs.WithoutRegister = true;
  EXPECT_EQ(FormatCheck("s.txt", differs),
            "s.txt: DIFFERS (Иванов, code 23)\n"
            "  the surname is not checked: no --register given and no register.csv in the current folder\n"
            "  line 13 expected: \"" +
                kLine13 +
                "\"\n"
                "  line 13 found:    \"" +
                Replaced(kLine13, "407", "408") + "\"\n");
}

// A register lying among handed-in sheets is only told of: the one in a
// sheet's folder other than the current one. The current folder's is the
// teacher's, and not "beside" a sheet however the sheet is named.
TEST(CliCheck, TellsOfTheRegisterBesideTheSheet) {
  struct TCase {
    const char* Name;
    std::vector<std::string> Registers;  // register.csv files; a name ending in "/" is a folder
    const char* Sheet;
    std::optional<std::filesystem::path> Found;
  };
  // A folder must be recognised as the current one by where it leads, not by its spelling:
  // "group/../group/../01.txt" names a sheet in the current folder, so neither the current
  // folder's register nor the one in group may be returned. When both registers exist, the one
  // beside the sheet is reported.
  const TCase cases[] = {
      {"beside the sheet", {"group/register.csv"}, "group/01.txt", "group/register.csv"},
      {"beside the sheet and in the current folder",
       {"group/register.csv", "register.csv"},
       "group/01.txt",
       "group/register.csv"},
      {"only the current folder's", {"register.csv"}, "group/01.txt", std::nullopt},
      {"a sheet in the current folder", {"register.csv"}, "01.txt", std::nullopt},
      {"a sheet in the current folder by a path", {"register.csv"}, "./01.txt", std::nullopt},
      {"the current folder by another path", {"group/register.csv"}, "group/../group/../01.txt", std::nullopt},
      {"none", {}, "group/01.txt", std::nullopt},
      {"a folder is no register", {"group/register.csv/"}, "group/01.txt", std::nullopt},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // A fresh folder for each case, or a register.csv written by one case would be found by the
    // next.
    TTempFolder folder;
    // Made even for cases that put nothing into it, since a path through "group/.." can be
    // followed on disk only if group exists.
    std::filesystem::create_directory("group");
    for (const std::string& name : c.Registers) {
      if (name.ends_with("/")) {
        std::filesystem::create_directory(name);
      } else {
        folder.Write(name, "line,surname,code,file\r\n");
      }
    }
    EXPECT_EQ(RegisterBeside(c.Sheet), c.Found);
  }
}

// A folder stands for its sheets: its *.txt files, in the order of their
// names' bytes, without hidden files or what folders within it hold.
TEST(CliCheck, FindsTheSheetsInAFolder) {
  TTempFolder folder;
  std::filesystem::create_directories("handed/inner");
  // A folder whose name ends in .txt, which must not be taken for a sheet.
  std::filesystem::create_directory("handed/folder.txt");
  for (const char* name : {"handed/b.txt", "handed/A.TXT", "handed/Курсовая.txt", "handed/.hidden.txt",
                           "handed/notes.md", "handed/txt", "handed/inner/c.txt", "handed/x.txt.bak"}) {
    folder.Write(name, "x");
  }
  // The FIFO is expected in the list although it is no regular file. Passing it over would hide a
  // handed-in name; once listed, CheckSheet can say what is wrong with it.
  ASSERT_EQ(::mkfifo("handed/fifo.txt", 0600), 0);
  // The extension is matched in either case, but the order is by bytes: A is 41, b is 62, f is 66,
  // and a Cyrillic letter begins with D0 or D1, so Курсовая comes last. "txt" without a dot and
  // "x.txt.bak" do not count.
  const std::vector<std::filesystem::path> expected{"handed/A.TXT", "handed/b.txt", "handed/fifo.txt",
                                                    "handed/Курсовая.txt"};
  EXPECT_EQ(SheetsInFolder("handed"), expected);
  EXPECT_EQ(SheetsInFolder("handed/inner"), std::vector<std::filesystem::path>{"handed/inner/c.txt"});
  // An unlistable folder throws instead of giving an empty list, which would look like a folder
  // without sheets.
  EXPECT_THAT([] { SheetsInFolder("nowhere"); },
              ThrowsMessage<GroupError>("nowhere: cannot list the folder: No such file or directory"));
}

// A name from outside, as every message shows it: nothing in it can end
// the line, steer the terminal or hide.
TEST(CliCheck, ShowsANameSoThatItCannotForgeAMessage) {
  // Two notations are used. ASCII control characters and bytes that are not valid UTF-8, such as a
  // lone C3, appear as \x and two digits; other invisible or direction-changing characters appear
  // as <U+...>. An ordinary space is spelled out only at either end of the name, where it could
  // not be seen, and stays as it is between words. Visible characters pass unchanged, even those
  // outside Windows-1251 such as an emoji.
  const std::pair<std::string, std::string> cases[] = {
      {"Иванов", "Иванов"},
      {"Пётр Иванов", "Пётр Иванов"},
      {"x\nFORGED: matches (Сидоров, code 555)\n", "x\\x0AFORGED: matches (Сидоров, code 555)\\x0A"},
      {"\r\t", "\\x0D\\x09"},
      {"\x1B[2J\x1B]0;title\x07", "\\x1B[2J\\x1B]0;title\\x07"},
      {"a\x7F\u0085\u009B", "a\\x7F<U+0085><U+009B>"},
      {"\xFF\xC3", "\\xFF\\xC3"},
      {"Иванов\u00A0", "Иванов<U+00A0>"},
      {"Петров ", "Петров<U+0020>"},
      {" Петров", "<U+0020>Петров"},
      {" ", "<U+0020>"},
      {"vo\u202Etxt.exe", "vo<U+202E>txt.exe"},
      {"\u2066x\u2069", "<U+2066>x<U+2069>"},
      {"Ив\U000E0041\U000E007Fанов", "Ив<U+E0041><U+E007F>анов"},
      {"е\uFE0F\u200D", "е<U+FE0F><U+200D>"},
      {"😀", "😀"},
  };
  for (const auto& [name, shown] : cases) {
    SCOPED_TRACE(shown);
    EXPECT_EQ(ShownName(name), shown);
  }
  // A file name is shown the same way wherever verify names it.
  const TSheetCheck check = Check(Fixture("sheet-23-ivanov.txt"));
  // The name imitates a whole verdict line. Both its line feeds come out as \x0A, so the output is
  // still one line and the real verdict is the one at its end.
  EXPECT_EQ(FormatCheck("x\nFORGED-Сидоров.txt: matches (Сидоров, code 555)\n", check),
            "x\\x0AFORGED-Сидоров.txt: matches (Сидоров, code 555)\\x0A: matches (Иванов, code 23)\n");
}

TEST(CliCheck, NamesTheCharactersWindows1251Lacks) {
  // An empty result means that Windows-1251 can hold the whole text, which includes №, «», Ё, CR,
  // LF and the no-break space. Visible characters are listed as they are, invisible ones by code
  // and broken bytes as \x. The list stops after eight entries: of the ten tags in the last case
  // eight are named and the rest become "2 more".
  const std::pair<std::string, std::string> cases[] = {
      {"Иванов № 5 «Ё»\r\n\u00A0", ""},
      {"Ив\U000E0041\U000E0042ан\U000E0041ов", "<U+E0041>, <U+E0042>"},
      {"½ and \u200B", "½, <U+200B>"},
      {"\xFF", "\\xFF"},
      {"\U000E0061\U000E0062\U000E0063\U000E0064\U000E0065\U000E0066\U000E0067\U000E0068\U000E0069\U000E006A",
       "<U+E0061>, <U+E0062>, <U+E0063>, <U+E0064>, <U+E0065>, <U+E0066>, <U+E0067>, <U+E0068>, 2 more"},
  };
  for (const auto& [text, lacking] : cases) {
    SCOPED_TRACE(lacking);
    EXPECT_EQ(CharactersWindows1251Lacks(text), lacking);
  }
}

// A name that ends in a space looks like one that does not: the space is shown.
TEST(CliCheck, ShowsASpaceAtTheEndOfASurname) {
  TSheetCheck check = Check(Fixture("sheet-23-ivanov.txt"));
  // Put into the result rather than the file: the register check goes by this field, so the
  // sheet's lines still match and only the comparison of surnames can turn the verdict.
  check.SurnameUtf8 = "Иванов ";
  TRegister reg;
  reg.Rows = {{1, "Иванов", "23", "01-Иванов.txt"}};
  CheckAgainstRegister(check, reg);
  EXPECT_EQ(FormatCheck("s.txt", check),
            "s.txt: DIFFERS (Иванов<U+0020>, code 23)\n"
            "  the register gives the code 23 to the surname Иванов (line 1), not Иванов<U+0020>\n");
}

// The sheet of code -999530 written by an Intel unit, which the amd rounding
// draws otherwise: found with either family tried, and named.
TEST(CliCheck, FindsTheRoundingThatDrewASheet) {
  const std::string intel = Fixture("sheet-999530-ivanov-intel.txt");
  // No rounding is given, so both families are tried. The report names the rounding here, while
  // the sheet of code 23, which both families draw alike, gets no such remark.
  TSheetCheck check = Check(intel);
  EXPECT_EQ(check.Status, TCheckStatus::Matches);
  EXPECT_EQ(check.Rounding, TRounding::Intel);
  EXPECT_EQ(FormatCheck("s.txt", check), "s.txt: matches (Иванов, code -999530); drawn with the intel rounding\n");

  // Told to compare with amd alone, it differs.
  TTempFolder folder;
  folder.Write("sheet.txt", intel);
  TFixedClock clock;
  const TRounding amd = TRounding::Amd;
  // The span points at `amd` and copies nothing, which is why the value is a named local that
  // outlives the call.
  EXPECT_EQ(CheckSheet("sheet.txt", kSampleData, clock, std::span(&amd, 1)).Status, TCheckStatus::Differs);

  // One line changed: the intel sheet is the closest, and only that line is named.
  const std::string changed = Replaced(intel, Utf8ToWindows1251("Кемерово"), Utf8ToWindows1251("Кемерова"));
  folder.Write("sheet.txt", changed);
  check = CheckSheet("sheet.txt", kSampleData, clock);
  EXPECT_EQ(check.Status, TCheckStatus::Differs);
  EXPECT_EQ(check.Rounding, TRounding::Intel);
  // Exactly one difference shows that the comparison was made with the intel sheet. Against the
  // amd sheet, the lines that the roundings draw differently would be listed as well.
  ASSERT_EQ(check.Differences.size(), 1u);
  EXPECT_THAT(
      FormatCheck("s.txt", check),
      ::testing::HasSubstr("\n  compared with the sheet of the intel rounding, the closest\n  line 36 expected:"));
}

// With a register, the row's rounding decides.
TEST(CliCheck, HoldsTheRoundingToTheRegister) {
  TTempFolder folder;
  folder.Write("sheet.txt", Fixture("sheet-999530-ivanov-intel.txt"));
  TFixedClock clock;
  TRegister reg;
  reg.Rows = {{1, "Иванов", "-999530", "01-Иванов.txt"}};
  reg.Rows[0].Rounding = TRounding::Intel;
  EXPECT_EQ(FormatCheck("s.txt", CheckRegisteredSheet("sheet.txt", kSampleData, clock, reg)),
            "s.txt: matches (Иванов, code -999530); drawn with the intel rounding\n");
  // The same file under the other rounding: its text is a true intel sheet, yet the register says
  // amd, so the verdict is DIFFERS. The report gives the mismatch of roundings as the reason
  // rather than a list of lines.
  reg.Rows[0].Rounding = TRounding::Amd;
  EXPECT_EQ(FormatCheck("s.txt", CheckRegisteredSheet("sheet.txt", kSampleData, clock, reg)),
            "s.txt: DIFFERS (Иванов, code -999530)\n  the register issued the code -999530 with the amd rounding, but "
            "this is the sheet of the intel rounding\n");
  // The golden sheet of code 23 is every rounding's: registered as intel, it matches too.
  folder.Write("sheet.txt", Fixture("sheet-23-ivanov.txt"));
  reg.Rows = {{1, "Иванов", "23", "01-Иванов.txt"}};
  // Has to be set again, because assigning Rows above replaced the row together with its rounding.
  // With a register the rounding is named even for this sheet, which without one is reported with
  // no word on it.
  reg.Rows[0].Rounding = TRounding::Intel;
  EXPECT_EQ(FormatCheck("s.txt", CheckRegisteredSheet("sheet.txt", kSampleData, clock, reg)),
            "s.txt: matches (Иванов, code 23); drawn with the intel rounding\n");
}

TEST(CliCheck, NamesWhatCannotBeRead) {
  TTempFolder folder;
  TFixedClock clock;
  std::filesystem::create_directory("folder");
  EXPECT_EQ(CheckSheet("missing.txt", kSampleData, clock).Cause, "cannot open for reading: No such file or directory");
  // Faults of the sheet's own path come back as a Cause and do not throw, so that one bad name
  // need not stop the checking of others.
  EXPECT_EQ(CheckSheet("folder", kSampleData, clock).Cause, "is a folder");
  // Opening a FIFO for reading normally waits for a writer, and /dev/zero never ends. Both must be
  // refused by their kind before any reading; otherwise this test would hang instead of failing.
  ASSERT_EQ(::mkfifo("fifo.txt", 0600), 0);
  EXPECT_EQ(CheckSheet("fifo.txt", kSampleData, clock).Cause, "is a FIFO, not a regular file");
  EXPECT_EQ(CheckSheet("/dev/zero", kSampleData, clock).Cause, "is a device, not a regular file");
  folder.Write("sheet.txt", Fixture("sheet-23-ivanov.txt"));
  // The sheet is a good one here, so the error can come only from the data folder. That throws
  // instead of becoming a Cause, as it says nothing about the sheet.
  EXPECT_THAT([&] { CheckSheet("sheet.txt", "nowhere", clock); },
              ThrowsMessage<GroupError>("nowhere/massiv1.txt: cannot open for reading: File not found"));
}

// Reference files with LF line ends put line feeds into the list entries,
// and the sheet prints them inside its lines.
TEST(CliCheck, ALineFeedInsideALineIsPartOfTheLine) {
  TTempFolder folder;
  std::filesystem::create_directory("data");
  // Copies the four reference files without their CRs, so the folder "data" differs from the
  // sample data in line ends alone.
  for (const char* name : {kConsumerFile1Name, kConsumerFile2Name, kHouseTypeFileName, kCityFileName}) {
    std::string lines;
    for (const char c : TTempFolder::ReadFile(kSampleData / name)) {
      if (c != '\r') lines += c;
    }
    folder.Write(std::string("data/") + name, lines);
  }
  TFixedClock clock;
  TSheetRequest request;
  // The request takes Windows-1251 bytes, unlike the results below, which are compared in UTF-8.
  request.Surname = "\xC8\xE2\xE0\xED\xEE\xE2";  // Иванов
  request.TaskCode = "23";
  request.DataFolder = "data";
  request.Target = "sheet.txt";
  TQuietReporter reporter;
  IssueSheet(request, clock, reporter);
  const std::string sheet = folder.Read("sheet.txt");
  // A sheet has 51 lines with one LF each, so more than 51 proves that some lie inside lines.
  // Without that the rest of the test would show nothing, hence ASSERT.
  ASSERT_GT(std::count(sheet.begin(), sheet.end(), '\n'), 51) << "no line feed inside a line";

  const TSheetCheck check = CheckSheet("sheet.txt", "data", clock);
  EXPECT_EQ(check.Status, TCheckStatus::Matches) << check.Cause;
  EXPECT_EQ(check.SurnameUtf8, "Иванов");
  EXPECT_EQ(check.TaskCodeUtf8, "23");
  // As issued, not re-saved: no word on its line ends.
  EXPECT_EQ(check.Note, "");
}

}  // namespace
