/*
 * Feeds rosters as raw bytes to ParseRoster and checks the students, encoding, separator and
 * columns that come back, or the exact text of the refusal. The tests are mostly tables: a loop
 * walks the cases, puts the case's label into the failure trace and parses it, with an optional
 * third argument that names or numbers the surname's column. One test goes through ReadRoster
 * instead, because it is about what the path leads to rather than about the text, and another asks
 * TellsNamesakesApart about header names alone. Expected positions come in two kinds: an entry's
 * LineNumber counts the rows of an export, whereas messages count lines and characters of the
 * text.
 */
#include "group/Roster.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

#include "common/GroupError.h"
#include "common/Windows1251.h"
#include "tests/support/TempFolder.h"

namespace {

using ::testing::ThrowsMessage;

using namespace std::string_literals;

// Иванов and Петров in Windows-1251, byte by byte.
const std::string kIvanov1251 = "\xC8\xE2\xE0\xED\xEE\xE2";
const std::string kPetrov1251 = "\xCF\xE5\xF2\xF0\xEE\xE2";

// One student as the parser must return it. The surname is expected in both encodings, since an
// entry carries both and a mistake in the conversion would not show in the UTF-8 form alone.
struct TExpectedEntry {
  std::size_t Line;
  std::string Utf8;
  std::string Windows1251;
};

// A roster that must be accepted. Name goes only into the failure trace; Entries must match in
// order and number, so a blank line that became a student would fail the case.
struct TRosterCase {
  const char* Name;
  std::string Bytes;
  TRosterEncoding Encoding;
  std::vector<TExpectedEntry> Entries;
};

// A student's place counts the students alone: the header line, blank lines
// and a cell of two lines move the line, not the place.
TEST(CliRoster, CountsEachStudentsPlaceBesideTheLine) {
  const std::tuple<const char*, std::string, std::string, std::vector<std::pair<std::size_t, std::size_t>>> cases[] = {
      {"plain list", "Иванов\nПетров\n", "", {{1, 1}, {2, 2}}},
      {"blank lines", "\nИванов\n\n\nПетров\n", "", {{2, 1}, {5, 2}}},
      {"plain list with a header line", "Фамилия\nИванов\nПетров\n", "", {{2, 1}, {3, 2}}},
      {"export with a header row", "Фамилия;Имя\nИванов;Иван\nПетров;Пётр\n", "", {{2, 1}, {3, 2}}},
      {"export, a cell of two lines",
       "Фамилия;Примечание\nИванов;\"две\nстроки\"\nПетров;\n",
       "Фамилия",
       {{2, 1}, {3, 2}}},
      {"export without a header, blank rows", "Иванов;Иван\n;\n\nПетров;Пётр\n", "1", {{1, 1}, {4, 2}}},
  };
  for (const auto& [name, bytes, column, expected] : cases) {
    SCOPED_TRACE(name);
    const TRoster roster = ParseRoster(bytes, "group.txt", column);
    std::vector<std::pair<std::size_t, std::size_t>> found;
    for (const TRosterEntry& entry : roster.Entries) found.emplace_back(entry.LineNumber, entry.Place);
    // Comparing whole vectors catches a missing or extra student as well as a wrong number, and
    // cannot index past the end.
    EXPECT_EQ(found, expected);
  }
}

TEST(CliRoster, ReadsEveryEncodingAndLineEnd) {
  const TRosterCase cases[] = {
      {"UTF-8, LF",
       "Иванов\nПетров\n",
       TRosterEncoding::Utf8,
       {{1, "Иванов", kIvanov1251}, {2, "Петров", kPetrov1251}}},
      {"UTF-8 with BOM, CR LF, blank lines, blanks around",
       "\xEF\xBB\xBF\r\n  Иванов \t\r\n\r\n \t \r\nПетров\r\n",
       TRosterEncoding::Utf8WithBom,
       {{2, "Иванов", kIvanov1251}, {5, "Петров", kPetrov1251}}},
      {"Windows-1251, CR LF",
       kIvanov1251 + "\r\n" + kPetrov1251 + "\r\n",
       TRosterEncoding::Windows1251,
       {{1, "Иванов", kIvanov1251}, {2, "Петров", kPetrov1251}}},
      {"lone CR ends, last line without an end",
       "Ли\rО'Нил-Смит",
       TRosterEncoding::Utf8,
       {{1, "Ли", "\xCB\xE8"}, {2, "О'Нил-Смит", "\xCE'\xCD\xE8\xEB-\xD1\xEC\xE8\xF2"}}},
      {"duplicates kept, ASCII only", "Lee\n\nLee\n", TRosterEncoding::Utf8, {{1, "Lee", "Lee"}, {3, "Lee", "Lee"}}},
      {"Ё and a blank inside",
       "Ёлкин Пётр\n",
       TRosterEncoding::Utf8,
       {{1, "Ёлкин Пётр", "\xA8\xEB\xEA\xE8\xED \xCF\xB8\xF2\xF0"}}},
      // Ф before ё is D4 B8, which also reads as one UTF-8 character
      {"Windows-1251 with a capital before ё",
       "\xD4\xB8\xE4\xEE\xF0\xEE\xE2\r\n",
       TRosterEncoding::Windows1251,
       {{1, "Фёдоров", "\xD4\xB8\xE4\xEE\xF0\xEE\xE2"}}},
  };
  for (const TRosterCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TRoster roster = ParseRoster(c.Bytes, "group.txt");
    EXPECT_EQ(roster.Encoding, c.Encoding);
    // Fatal on purpose: the loop below indexes the parsed entries by the expected count. A failure
    // here leaves the whole test, so later cases of the table are not run.
    ASSERT_EQ(roster.Entries.size(), c.Entries.size());
    for (std::size_t i = 0; i < c.Entries.size(); ++i) {
      EXPECT_EQ(roster.Entries[i].LineNumber, c.Entries[i].Line);
      EXPECT_EQ(roster.Entries[i].SurnameUtf8, c.Entries[i].Utf8);
      EXPECT_EQ(roster.Entries[i].Surname, c.Entries[i].Windows1251);
    }
  }
}

// A roster that must be refused. Message is compared as a whole, so a change of wording, line or
// column in the parser has to be repeated here.
struct TBadRosterCase {
  const char* Name;
  std::string Bytes;
  std::string Message;
};

TEST(CliRoster, RefusesWhatItCannotIssueFrom) {
  // Columns in these messages count characters, not bytes: in "Петр\xFFов" four two-byte letters
  // precede the bad byte, which is therefore at column 5, not 9. The texts with NUL bytes need the
  // s suffix; without it the string would be built from a C string and end at the first NUL, and
  // the case would test another roster.
  const TBadRosterCase cases[] = {
      {"empty", "", "group.txt: no surnames (the roster is empty or holds only blank lines)"},
      {"blank lines only", "\r\n  \n\t\r\n", "group.txt: no surnames (the roster is empty or holds only blank lines)"},
      {"BOM alone", "\xEF\xBB\xBF", "group.txt: no surnames (the roster is empty or holds only blank lines)"},
      {"0x98 in Windows-1251", kIvanov1251 + "\r\n\xCF\xE5\x98\r\n",
       "group.txt: line 2, column 3: byte 0x98 is neither UTF-8 nor Windows-1251 text"},
      {"broken UTF-8 after a BOM", "\xEF\xBB\xBFИванов\n\xD0\n", "group.txt: line 2, column 1: byte 0xD0 is not UTF-8"},
      // И is D0 98: read as Windows-1251 the roster would fail on line 1
      {"UTF-8 but for one byte", "Иванов\nПетр\xFFов\nСидоров\n",
       "group.txt: line 2, column 5: byte 0xFF is not UTF-8"},
      {"UTF-8 with a cut letter", "Lee\n\nЖу\xD0к\n", "group.txt: line 3, column 3: byte 0xD0 is not UTF-8"},
      {"NUL byte", "Lee\nLe\0e\n"s, "group.txt: line 2, column 3: control byte 0x00 in a surname"},
      {"UTF-16", "\xFF\xFEL\0e\0"s, "group.txt: UTF-16 text; save the roster as UTF-8 or Windows-1251"},
      {"a letter Windows-1251 lacks", "Lee\nŁukasz\n",
       "group.txt: line 2, column 1: \"Łukasz\" has a character that Windows-1251 lacks"},
      {"a zero-width space inside a surname, shown", "Lee\nИва\u200Bнов\n",
       "group.txt: line 2, column 1: \"Ива<U+200B>нов\" has a character that Windows-1251 lacks"},
  };
  for (const TBadRosterCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_THAT([&] { ParseRoster(c.Bytes, "group.txt"); }, ThrowsMessage<GroupError>(c.Message));
  }
}

TEST(CliRoster, NamesAFileItCannotRead) {
  // The calls below use bare names, as do the expected messages, so the test relies on this folder
  // being the working directory while the object lives. It has to be created before any of the
  // files.
  TTempFolder folder;
  std::filesystem::create_directory("folder");
  // Opening a FIFO for reading normally waits until somebody opens it for writing. Nobody does
  // here, so a reader that opened it plainly would hang instead of failing.
  ASSERT_EQ(::mkfifo("fifo.txt", 0600), 0);
  // /dev/zero never reaches an end, so a reader that followed the link and read to the end of the
  // file would not stop. The link also shows that the check is not fooled by an ordinary-looking
  // name.
  std::filesystem::create_symlink("/dev/zero", "zero.txt");
  folder.Write("huge.txt", "");
  // 64 << 20 is 67,108,864 bytes, and the one byte more is the smallest size above the 64 MiB
  // named in the message. Resizing extends the empty file with zeros, so no such text has to be
  // built in memory.
  std::filesystem::resize_file("huge.txt", (64 << 20) + 1);
  const std::pair<const char*, std::string> cases[] = {
      {"missing.txt", "missing.txt: cannot open for reading: No such file or directory"},
      {"folder", "folder: is a folder, not a roster"},
      {"fifo.txt", "fifo.txt: is a FIFO, not a regular file"},
      {"zero.txt", "zero.txt: cannot open for reading: Permission denied, or not a regular file"},
      {"/dev/null", "/dev/null: is a device, not a regular file"},
      {"huge.txt", "huge.txt: not a roster (larger than 64 MiB)"},
  };
  for (const auto& [name, message] : cases) {
    SCOPED_TRACE(name);
    EXPECT_THAT([&] { ReadRoster(name); }, ThrowsMessage<GroupError>(message));
  }
  // The counterpart to the refusals: a regular file in the same folder is read. at(0) throws on an
  // empty roster, which fails the test instead of reading past the end.
  folder.Write("group.txt", "Иванов\n");
  EXPECT_EQ(ReadRoster("group.txt").Entries.at(0).SurnameUtf8, "Иванов");
}

}  // namespace

namespace {

// One row of an export: the row number as a spreadsheet shows it, the surname, and the other cells
// in the order of the roster's Extras.
struct TExportEntry {
  std::size_t Line;
  std::string Surname;
  std::vector<std::string> Extras;
};

// An export that must be accepted. Column is the argument as typed, a header's name or a number
// counted from 1. Separator is 0 when the text has a single column and there is nothing to
// separate. Extras are the names of the columns left once the surname's is taken out.
struct TExportCase {
  const char* Name;
  std::string Bytes;
  std::string Column;
  char Separator;
  bool Header;
  std::vector<std::string> Extras;
  std::vector<TExportEntry> Entries;
};

TEST(CliRoster, ReadsSpreadsheetExports) {
  // Rows are padded to the widest one when there is no header: "Иванов;Иван" gets an empty third
  // cell because Петров's row has three. Without a header the extras are named by their number in
  // the file, so taking column 2 leaves "column 1" and "column 3". Line ends inside a quoted cell
  // come back as "\n" whether they were CR LF, CR or LF. In the last case two ';' outweigh one
  // ',', and the comma stays in the cell.
  const TExportCase cases[] = {
      {"';' with a header, the column by name",
       "Фамилия;Имя;Группа\r\nИванов;Иван;ПИ-41\r\nПетров;Пётр;ПИ-42\r\n",
       "Фамилия",
       ';',
       true,
       {"Имя", "Группа"},
       {{2, "Иванов", {"Иван", "ПИ-41"}}, {3, "Петров", {"Пётр", "ПИ-42"}}}},
      {"',' with quotes, doubled quotes and a separator inside a field",
       "Surname,Name\r\n\"Иванов\",\"Иван, младший\"\r\n\"О\"\"Нил\",Пётр\r\n",
       "surname",
       ',',
       true,
       {"Name"},
       {{2, "Иванов", {"Иван, младший"}}, {3, "О\"Нил", {"Пётр"}}}},
      {"tab, Windows-1251, a header found by the column's number",
       Utf8ToWindows1251("Фамилия\tГруппа\r\nИванов\tПИ-41\r\n"),
       "1",
       '\t',
       true,
       {"Группа"},
       {{2, "Иванов", {"ПИ-41"}}}},
      {"no header: numbered columns",
       "Иванов;Иван\nПетров;Пётр;ПИ-42\n",
       "1",
       ';',
       false,
       {"column 2", "column 3"},
       {{1, "Иванов", {"Иван", ""}}, {2, "Петров", {"Пётр", "ПИ-42"}}}},
      {"the surname in the second column",
       "№;Фамилия;Группа\n1;Иванов;ПИ-41\n2;Петров;\n",
       "2",
       ';',
       true,
       {"№", "Группа"},
       {{2, "Иванов", {"1", "ПИ-41"}}, {3, "Петров", {"2", ""}}}},
      {"a line end inside a quoted field, blank rows and blanks around fields",
       "\xEF\xBB\xBF"
       "ФАМИЛИЯ ; Примечание\r\n;\r\n Иванов ; \"две\r\nстроки\" \r\n\r\nПетров;  \"да\"\r\n",
       "фамилия",
       ';',
       true,
       {"Примечание"},
       {{3, "Иванов", {"две\nстроки"}}, {5, "Петров", {"да"}}}},
      // A note of three lines in a cell: the rows after it are numbered as a
      // spreadsheet shows them, not by the lines of the text.
      {"rows after a cell of three lines",
       "Surname,Note\r\nLee,\"one\rtwo\nthree\"\r\nKim,\r\n\r\nPak,\"\"\r\n",
       "Surname",
       ',',
       true,
       {"Note"},
       {{2, "Lee", {"one\ntwo\nthree"}}, {3, "Kim", {""}}, {5, "Pak", {""}}}},
      {"a single column", "Surname\r\nLee\r\n", "Surname", 0, true, {}, {{2, "Lee", {}}}},
      {"more ';' than ',' in the first row",
       "Иванов, Иван;ПИ-41;1\r\n",
       "2",
       ';',
       false,
       {"column 1", "column 3"},
       {{1, "ПИ-41", {"Иванов, Иван", "1"}}}},
  };
  for (const TExportCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TRoster roster = ParseRoster(c.Bytes, "group.csv", c.Column);
    EXPECT_EQ(roster.Separator, c.Separator);
    EXPECT_EQ(roster.HasHeader, c.Header);
    EXPECT_EQ(roster.Extras, c.Extras);
    ASSERT_EQ(roster.Entries.size(), c.Entries.size());
    for (std::size_t i = 0; i < c.Entries.size(); ++i) {
      EXPECT_EQ(roster.Entries[i].LineNumber, c.Entries[i].Line);
      EXPECT_EQ(roster.Entries[i].SurnameUtf8, c.Entries[i].Surname);
      // The expected surname is written once, in UTF-8, and converted here, so the table need not
      // spell out the Windows-1251 bytes.
      EXPECT_EQ(roster.Entries[i].Surname, Utf8ToWindows1251(c.Entries[i].Surname));
      EXPECT_EQ(roster.Entries[i].ExtrasUtf8, c.Entries[i].Extras);
    }
  }
}

// Without --column, the first row of an export names the surname's column;
// a plain list stays a list, and its first line is a header only when it
// is such a name.
TEST(CliRoster, FindsTheSurnamesColumnByItsHeader) {
  // A roster parsed without a column argument. Header is the name as it stood in the file, with
  // its own case, dots and inner blanks but without the blanks around it.
  struct TCase {
    const char* Name;
    std::string Bytes;
    std::size_t Column;  // found, from 1; 0 for none
    std::string Header;
    std::vector<std::string> Extras;
    std::vector<std::pair<std::size_t, std::string>> Entries;  // line and surname
  };
  // The match ignores case, dots and blanks, yet it is made against whole names: "Namely" and
  // "Фамилиев Имя" only begin like header words and must remain students. When several columns
  // could serve, the better name wins over the earlier position: "Name;Фамилия" gives column 2.
  // "Name" counts only if nothing better is there, as in "Group;NAME".
  const TCase cases[] = {
      {"«Фамилия» in the second column",
       "№;Фамилия;Имя\r\n1;Иванов;Иван\r\n2;Петров;Пётр\r\n",
       2,
       "Фамилия",
       {"№", "Имя"},
       {{2, "Иванов"}, {3, "Петров"}}},
      {"case and blanks aside, Windows-1251, tab",
       Utf8ToWindows1251("Группа\t  фАМИЛИЯ \r\nПИ-41\tИванов\r\n"),
       2,
       "фАМИЛИЯ",
       {"Группа"},
       {{2, "Иванов"}}},
      {"a no-break space around the name",
       "Group,\u00A0Last name\u00A0\r\nПИ-41,Lee\r\n",
       2,
       "Last name",
       {"Group"},
       {{2, "Lee"}}},
      {"«ФИО» when nothing says surname",
       "№,ФИО,Группа\r\n1,Иванов И.И.,ПИ-41\r\n",
       2,
       "ФИО",
       {"№", "Группа"},
       {{2, "Иванов И.И."}}},
      {"«Фамилия» before «Name»", "Name;Фамилия\r\nИван;Иванов\r\n", 2, "Фамилия", {"Name"}, {{2, "Иванов"}}},
      {"«Name» last of all", "Group;NAME\r\nA;Lee\r\n", 2, "NAME", {"Group"}, {{2, "Lee"}}},
      {"a plain list with a header line",
       "\r\nФамилия\r\nИванов\r\n\r\nПетров\r\n",
       1,
       "Фамилия",
       {},
       {{3, "Иванов"}, {5, "Петров"}}},
      {"a plain list headed «Фамилия И.О.»",
       "Фамилия И.О.\r\nИванов И.И.\r\n",
       1,
       "Фамилия И.О.",
       {},
       {{2, "Иванов И.И."}}},
      {"a plain list headed «Фамилия Имя»", "Фамилия Имя\nИванов Иван\n", 1, "Фамилия Имя", {}, {{2, "Иванов Иван"}}},
      {"a plain list headed «Фамилия Имя Отчество»",
       "Фамилия Имя Отчество\nИванов Иван Ильич\n",
       1,
       "Фамилия Имя Отчество",
       {},
       {{2, "Иванов Иван Ильич"}}},
      {"dots, case and blanks aside", "  фамилия  и. о. \nЛи\n", 1, "фамилия  и. о.", {}, {{2, "Ли"}}},
      {"in Windows-1251",
       Utf8ToWindows1251("ФАМИЛИЯ ИМЯ ОТЧЕСТВО\r\nИванов\r\n"),
       1,
       "ФАМИЛИЯ ИМЯ ОТЧЕСТВО",
       {},
       {{2, "Иванов"}}},
      {"an English plain list", "Last name First name\nLee Ann\n", 1, "Last name First name", {}, {{2, "Lee Ann"}}},
      {"a full-name column of an export",
       "№;Фамилия Имя;Группа\n1;Иванов Иван;ПИ-41\n",
       2,
       "Фамилия Имя",
       {"№", "Группа"},
       {{2, "Иванов Иван"}}},
      {"a plain list stays a list", "Иванов\r\nПетров\r\n", 0, "", {}, {{1, "Иванов"}, {2, "Петров"}}},
      {"a student with a header word in the name stays one",
       "Фамилиев Имя\nИванов\n",
       0,
       "",
       {},
       {{1, "Фамилиев Имя"}, {2, "Иванов"}}},
      {"a plain list of a student called Name is no header",
       "Namely\r\nИванов\r\n",
       0,
       "",
       {},
       {{1, "Namely"}, {2, "Иванов"}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TRoster roster = ParseRoster(c.Bytes, "group.csv");
    // Column 0 together with an empty header means that no header was taken and the first line is
    // a student. Both are checked, since the entries alone would not tell which column the parser
    // reports.
    EXPECT_EQ(roster.FoundColumn, c.Column);
    EXPECT_EQ(roster.FoundHeader, c.Header);
    EXPECT_EQ(roster.Extras, c.Extras);
    std::vector<std::pair<std::size_t, std::string>> entries;
    for (const TRosterEntry& entry : roster.Entries) entries.emplace_back(entry.LineNumber, entry.SurnameUtf8);
    EXPECT_EQ(entries, c.Entries);
  }
  // A row naming the surname twice, and a row that names none.
  EXPECT_THAT([] { ParseRoster("Фамилия;Группа;Surname\r\nИванов;ПИ-41;Иванов\r\n", "group.csv"); },
              ThrowsMessage<GroupError>("group.csv: the first row (line 1) names the surname in columns 1 and 3; "
                                        "give the one to take with --column N"));
  // Neither name is one for a surname, so the text is read as a plain list, and there a ';' in the
  // line is refused with a hint at --column. Guessing a column would issue sheets to groups
  // instead of students.
  EXPECT_THAT([] { ParseRoster("Группа;Курс\r\nПИ-41;2\r\n", "group.csv"); },
              ThrowsMessage<GroupError>("group.csv: line 1, column 1: \"Группа;Курс\" holds ';' where a surname is "
                                        "expected; for a spreadsheet's export give the surname's column: --column N "
                                        "or --column NAME"));
}

TEST(CliRoster, RefusesBrokenExportsNamingTheLine) {
  // An export or list that must be refused. An empty Column means that none was given, so a text
  // whose first row names no surname is read as a plain list.
  struct TCase {
    const char* Name;
    std::string Bytes;
    std::string Column;
    std::string Message;
  };
  // The column points at the character at fault. In "Ivanov;\"Ivan" the quote follows six letters
  // and a ';', hence column 8; in "Иванов;Иван;ПИ-41" the field too many starts after 6 + 1 + 4 +
  // 1 characters, hence column 13. A surname that is missing because the row is too short has no
  // place of its own and is reported at column 1.
  const TCase cases[] = {
      {"an export read as a plain list", "Иванов;Иван;ПИ-41\r\n", "",
       "group.csv: line 1, column 1: \"Иванов;Иван;ПИ-41\" holds ';' where a surname is expected; for a "
       "spreadsheet's export give the surname's column: --column N or --column NAME"},
      {"a tab inside a plain list's line", "Lee\r\nIvanov\tIvan\r\n", "",
       "group.csv: line 2, column 1: \"Ivanov\tIvan\" holds a tab where a surname is expected; for a "
       "spreadsheet's export give the surname's column: --column N or --column NAME"},
      {"a separator left in the surname's column", "Surname;Group\r\n\"Ivanov, Ivan\";PI-41\r\n", "1",
       "group.csv: line 2, column 1: \"Ivanov, Ivan\" holds ',' where a surname is expected: is it the right "
       "column?"},
      {"a quote never closed", "Ivanov;\"Ivan\r\nPetrov;Petr\r\n", "1",
       "group.csv: line 1, column 8: the quote opened here is never closed"},
      {"a quote inside a field", "Ivanov;Iv\"an\r\n", "1",
       "group.csv: line 1, column 10: a quote inside a field that does not start with one (quote the whole "
       "field)"},
      {"text after the closing quote", "\"Ivanov\"x;Ivan\r\n", "1",
       "group.csv: line 1, column 9: text after the closing quote of a field"},
      {"a row longer than the first", "Фамилия;Имя\r\nИванов;Иван;ПИ-41\r\n", "Фамилия",
       "group.csv: line 2, column 13: 3 fields, but the first row (line 1) names 2 columns"},
      {"no surname in a row", "Surname;Name\r\n;Ivan\r\n", "1", "group.csv: line 2, column 1: no surname in column 1"},
      {"a row too short", "a;b;c\r\nx;y\r\n", "3",
       "group.csv: line 2, column 1: no surname: the row has 2 fields, the surname is in column 3"},
      {"a line end in the surname", "\"Iva\r\nnov\";x\r\n", "1",
       "group.csv: line 1, column 1: a line end inside the surname"},
      {"a column the first row does not name", "ФИО;Группа\r\nИванов;ПИ-41\r\n", "Фамилия",
       "group.csv: the first row (line 1) names no column \"Фамилия\"; it names \"ФИО\", \"Группа\""},
      {"a column named twice", "Surname;Surname\r\nA;B\r\n", "Surname",
       "group.csv: the first row (line 1) names two columns \"Surname\": give its number instead"},
      {"column 0", "a;b\r\n", "0", "--column 0: columns count from 1, the first column is --column 1"},
      {"column 00", "a;b\r\n", "00", "--column 00: columns count from 1, the first column is --column 1"},
      // The number as typed, neither cut to nine digits nor stripped of its zeros.
      {"a column past every row", "a;b\r\n", "12345678901234567890123",
       "group.csv: line 1, column 1: no surname: the row has 2 fields, the surname is in column "
       "12345678901234567890123"},
      {"a column number with zeros before it", "a;b\r\nc\r\n", "002",
       "group.csv: line 2, column 1: no surname: the row has 1 field, the surname is in column 002"},
      {"a column number cut to nine digits would be 1", "a;b\r\n", "1000000001",
       "group.csv: line 1, column 1: no surname: the row has 2 fields, the surname is in column 1000000001"},
      // Messages point into the text: after a cell of two lines, the line an
      // editor shows, where the column counts.
      {"no surname after a cell of two lines", "Surname;Note\r\nLee;\"a\r\nb\"\r\n;x\r\n", "1",
       "group.csv: line 4, column 1: no surname in column 1"},
      {"a no-break space for a surname", "Surname;Note\r\n\u00A0;x\r\n", "1",
       "group.csv: line 2, column 1: no surname in column 1"},
      {"a 10 MB line",
       [] {
         // Built by a lambda called on the spot, as a table entry has to be an expression. 10 <<
         // 20 is 10,485,760, the length in the message, so the count covers the line without its
         // CR LF and the line before it.
         std::string bytes = "Lee\r\n";
         bytes.append(10 << 20, 'x');
         // append returns a reference to the local string, but the lambda's deduced return type is
         // a plain std::string, so the text is copied out before the local is destroyed.
         return bytes.append("\r\n");
       }(),
       "", "group.csv: line 2 is 10485760 bytes long, not a line of a roster (at most 65536)"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_THAT([&] { ParseRoster(c.Bytes, "group.csv", c.Column); }, ThrowsMessage<GroupError>(c.Message));
  }
}

// A list pasted from a web page or a word processor: no-break spaces and
// other Unicode blanks around a surname are dropped as ASCII ones are, so
// that the surname, its sheet and its file name are those of the name typed.
TEST(CliRoster, DropsUnicodeBlanksAroundASurname) {
  // The same blanks must go in a plain list and in an export's cell, in UTF-8 and in Windows-1251.
  // The last case marks the limit: a no-break space between two parts of a name belongs to it and
  // is kept, while the one at its end is dropped.
  const std::tuple<const char*, std::string, std::string, std::string> cases[] = {
      // name, roster, column, the surname in UTF-8
      {"no-break spaces", "\u00A0Иванов\u00A0\r\n", "", "Иванов"},
      {"a no-break space after ASCII blanks", "Иванов \u00A0\t\r\n", "", "Иванов"},
      {"em, thin and ideographic spaces", "\u2003\u2009Иванов\u3000\r\n", "", "Иванов"},
      {"narrow no-break and medium mathematical spaces", "\u202FИванов\u205F\r\n", "", "Иванов"},
      {"zero-width space, joiner and no-break space", "\u200BИванов\u2060\uFEFF\r\n", "", "Иванов"},
      {"a soft hyphen and a direction mark", "Иванов\u00AD\u200E\r\n", "", "Иванов"},
      {"Windows-1251: 0xA0 is the no-break space", "\xA0" + kIvanov1251 + "\xA0\xA0\r\n" + kPetrov1251 + "\r\n", "",
       "Иванов"},
      {"an export's cell", "Фамилия;Группа\r\n\u00A0Иванов\u00A0;ПИ-41\r\n", "Фамилия", "Иванов"},
      {"a no-break space inside stays", "Иванов\u00A0Пётр\u00A0\r\n", "", "Иванов\u00A0Пётр"},
  };
  for (const auto& [name, bytes, column, surname] : cases) {
    SCOPED_TRACE(name);
    const TRoster roster = ParseRoster(bytes, "group.txt", column);
    // front() on an empty vector is undefined, so the test has to stop here if the parser returned
    // nobody. Only the first student is compared; Петров in the Windows-1251 case is there as a
    // further line.
    ASSERT_FALSE(roster.Entries.empty());
    EXPECT_EQ(roster.Entries.front().SurnameUtf8, surname);
    EXPECT_EQ(roster.Entries.front().Surname, Utf8ToWindows1251(surname));
  }
}

// A row as wide as a roster's line may be, of two-byte letters: every field
// is read, and a column at its far end is counted in characters.
TEST(CliRoster, ReadsARowAsWideAsALineMayBe) {
  // With this many columns the longest row below stays under the 65,536 bytes allowed for a line:
  // 12 bytes of surname, 6,000 cells of 3 bytes and 6,000 of 6 make 54,012. A larger number would
  // soon trip the length limit instead of testing the fields.
  constexpr std::size_t kColumns = 12000;
  std::string header = "Фамилия", row = "Иванов";
  for (std::size_t i = 0; i < kColumns; ++i) {
    header += ";Ж";
    // Every second cell is quoted and holds the separator, so splitting at each ';' would yield
    // too many fields. The first cell (i = 0) is plain and the last (i = 11,999) quoted, which is
    // what front() and back() are checked for below.
    row += ";" + std::string(i % 2 == 0 ? "ж" : "\"ж;\"");
  }
  const TRoster roster = ParseRoster(header + "\r\n" + row + "\r\n", "group.csv", "1");
  ASSERT_EQ(roster.Entries.size(), 1u);
  ASSERT_EQ(roster.Entries[0].ExtrasUtf8.size(), kColumns);
  EXPECT_EQ(roster.Entries[0].ExtrasUtf8.front(), "ж");
  EXPECT_EQ(roster.Entries[0].ExtrasUtf8.back(), "ж;");
  // "Иванов", then 6,000 each of ";ж" and ";\"ж;\"" (54,012 bytes), then ";x":
  // x is character 6 + 12,000 + 30,000 + 2.
  EXPECT_THAT([&] { ParseRoster(header + "\r\n" + row + ";x\r\n", "group.csv", "1"); },
              ThrowsMessage<GroupError>("group.csv: line 2, column 42008: 12002 fields, but the first row (line 1) "
                                        "names 12001 columns"));
}

}  // namespace

namespace {

TEST(CliRoster, KnowsTheColumnsThatTellNamesakesApart) {
  // Case, outer blanks, dots, the hyphen in "E-mail" and ё written as е make no difference. The
  // name has to be specific, though: "Номер зачётки" tells students apart, a bare "Номер" does
  // not. "Фамилия" is false because namesakes share it, and an empty header tells nothing.
  const std::pair<const char*, bool> cases[] = {
      {"Имя", true},           {" имя ", true},  {"Отчество", true},   {"ФИО", true},
      {"Ф. И. О.", true},      {"E-mail", true}, {"email", true},      {"Номер зачётки", true},
      {"номер зачетки", true}, {"ID", true},     {"First name", true}, {"Record-book number", true},
      {"Группа", false},       {"№", false},     {"Номер", false},     {"Примечание", false},
      {"Фамилия", false},      {"", false},
  };
  for (const auto& [header, tells] : cases) {
    SCOPED_TRACE(header);
    EXPECT_EQ(TellsNamesakesApart(header), tells);
  }
}

}  // namespace

namespace {

// Spreadsheet files of kinds that are not read, and a CSV in Excel for
// Mac's encoding, which would otherwise be read as Windows-1251 into wrong
// surnames: each named for what it is, with what to do; a Windows-1251
// roster with dashes and quotes is still one.
TEST(CliRoster, NamesTheFilesItCannotReadWithWhatToDo) {
  // Иванов, Петров, Шишкина in Mac OS Cyrillic.
  const std::string mac = "\x88\xE2\xE0\xED\xEE\xE2\n\x8F\xE5\xF2\xF0\xEE\xE2\n\x98\xE8\xF8\xEA\xE8\xED\xE0\n";
  // The file name is the same in every case, so the kind has to be found from the bytes. A web
  // page is recognised behind a BOM and blanks, and also when it starts with an upper-case table
  // tag and has no html tag. The workbook's signature is padded with 504 zero bytes to 512 in all;
  // the count constructor keeps them, where a literal would be cut at the first.
  const std::pair<std::string, std::string> cases[] = {
      {mac, "text in the Mac OS Cyrillic encoding"},
      {"\xEF\xBB\xBF  <!DOCTYPE html><html><table><tr><td>Иванов</td></tr></table></html>", "a web page"},
      {"<TABLE border=1><TR><TD>Фамилия</TD></TR><TR><TD>Иванов</TD></TR></TABLE>", "a web page"},
      {"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1" + std::string(504, '\0'), "an old binary Excel workbook (.xls)"},
  };
  for (const auto& [bytes, cause] : cases) {
    SCOPED_TRACE(cause);
    // These refusals are of type GroupUsageError. The message is checked in two parts, the cause
    // after the file name and the advice at the end, which leaves the wording between them free;
    // the roster is parsed once for each part.
    EXPECT_THAT([&] { ParseRoster(bytes, "group.xls"); },
                ThrowsMessage<GroupUsageError>(::testing::HasSubstr("group.xls: " + cause)));
    EXPECT_THAT([&] { ParseRoster(bytes, "group.xls"); },
                ThrowsMessage<GroupUsageError>(
                    ::testing::EndsWith("open it in Calc or Excel and save it as .xlsx or CSV (UTF-8)")));
  }
  // Петров–Водкин (an en dash, 0x96), "Иванов" in «» and in „“.
  const TRoster roster = ParseRoster(
      kPetrov1251 + "\x96\xC2\xEE\xE4\xEA\xE8\xED\n\xAB" + kIvanov1251 + "\xBB\n\x84" + kIvanov1251 + "\x93\n",
      "group.csv");
  // Three entries must exist before they are indexed. The dash and the quotation marks count as
  // part of the surname: they are converted to UTF-8 and kept, not trimmed like blanks.
  ASSERT_EQ(roster.Entries.size(), 3u);
  EXPECT_EQ(roster.Encoding, TRosterEncoding::Windows1251);
  EXPECT_EQ(roster.Entries[0].SurnameUtf8, "Петров–Водкин");
  EXPECT_EQ(roster.Entries[2].SurnameUtf8, "„Иванов“");
}

}  // namespace
