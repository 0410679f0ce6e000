#include "group/Workbook.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <clocale>
#include <zip.h>

#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "common/GroupError.h"
#include "group/Register.h"
#include "group/Roster.h"
#include "tests/support/TempFolder.h"

namespace {

using ::testing::HasSubstr;

std::string ReadFixture(const std::string& name) {
  std::ifstream file(std::string(QUEST_FIXTURES_DIR) + "/workbooks/" + name, std::ios::binary);
  if (!file) throw std::runtime_error("no fixture " + name);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// A ZIP archive of these entries, written by libzip (deflated) and read back.
std::string Zip(const std::vector<std::pair<std::string, std::string>>& entries) {
  TTempFolder folder;
  int error = 0;
  zip_t* zip = zip_open("made.zip", ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (zip == nullptr) throw std::runtime_error("cannot make a ZIP");
  for (const auto& [name, text] : entries) {
    zip_source_t* source = zip_source_buffer(zip, text.data(), text.size(), 0);
    if (source == nullptr || zip_file_add(zip, name.c_str(), source, ZIP_FL_ENC_UTF_8) < 0) {
      throw std::runtime_error("cannot add " + name);
    }
  }
  if (zip_close(zip) != 0) throw std::runtime_error("cannot write the ZIP");
  std::ifstream file("made.zip", std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

const std::string kXmlHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

// An .xlsx of sheets given by name and sheet XML, with a shared-strings part
// when strings is not empty.
std::string Xlsx(const std::vector<std::pair<std::string, std::string>>& sheets, const std::string& strings = {}) {
  std::string workbook = kXmlHead +
                         "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>";
  std::string relations =
      kXmlHead + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
  std::vector<std::pair<std::string, std::string>> entries;
  for (std::size_t i = 0; i < sheets.size(); ++i) {
    const std::string n = std::to_string(i + 1);
    workbook += "<sheet name=\"" + sheets[i].first + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
    relations += "<Relationship Id=\"rId" + n +
                 "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
                 "Target=\"worksheets/sheet" +
                 n + ".xml\"/>";
    entries.emplace_back("xl/worksheets/sheet" + n + ".xml", sheets[i].second);
  }
  relations +=
      "<Relationship Id=\"rIdS\" "
      "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" "
      "Target=\"sharedStrings.xml\"/></Relationships>";
  entries.emplace_back("xl/workbook.xml", workbook + "</sheets></workbook>");
  entries.emplace_back("xl/_rels/workbook.xml.rels", relations);
  if (!strings.empty()) entries.emplace_back("xl/sharedStrings.xml", strings);
  return Zip(entries);
}

// The archive with the CRC-32 that its local header and its directory
// declare for entry changed, its bytes left as they are.
std::string WithWrongCrc(std::string zip, const std::string& entry) {
  for (std::size_t at = zip.find(entry); at != std::string::npos; at = zip.find(entry, at + 1)) {
    if (at >= 30 && zip.compare(at - 30, 4, "PK\x03\x04") == 0) zip[at - 30 + 14] ^= 1;
    if (at >= 46 && zip.compare(at - 46, 4, "PK\x01\x02") == 0) zip[at - 46 + 16] ^= 1;
  }
  return zip;
}

std::string Sheet(const std::string& rows) {
  return kXmlHead + "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" +
         rows + "</sheetData></worksheet>";
}

std::string InlineCell(const std::string& place, const std::string& text) {
  return "<c r=\"" + place + "\" t=\"inlineStr\"><is><t>" + text + "</t></is></c>";
}

std::string Ods(const std::string& tables) {
  return Zip({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
              {"content.xml", kXmlHead +
                                  "<office:document-content "
                                  "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                                  "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
                                  "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body>"
                                  "<office:spreadsheet>" +
                                  tables + "</office:spreadsheet></office:body></office:document-content>"}});
}

// The roster as the batch takes it, for comparing two of them.
std::string Shown(const TRoster& roster) {
  std::string text = "header " + std::to_string(roster.HasHeader) + ", column " + std::to_string(roster.FoundColumn) +
                     " " + roster.FoundHeader + "; extras";
  for (const std::string& extra : roster.Extras) text += " [" + extra + "]";
  text += "\n";
  for (const TRosterEntry& entry : roster.Entries) {
    text += std::to_string(entry.Place) + " line " + std::to_string(entry.LineNumber) + " " + entry.SurnameUtf8;
    for (const std::string& extra : entry.ExtrasUtf8) text += " [" + extra + "]";
    text += "\n";
  }
  return text;
}

// The fixtures' table (tests/fixtures/workbooks/cases.txt), which the
// teacher's page's test reads too: kind, workbook, sheet, CSV.
std::vector<std::vector<std::string>> FixtureCases(const std::string& kind) {
  std::istringstream table(ReadFixture("cases.txt"));
  std::vector<std::vector<std::string>> cases;
  for (std::string line; std::getline(table, line);) {
    if (line.empty() || line.starts_with('#')) continue;
    std::vector<std::string> fields;
    std::istringstream row(line);
    for (std::string field; std::getline(row, field, '|');) fields.push_back(field);
    fields.resize(4);
    if (fields[0] == kind) cases.push_back(fields);
  }
  return cases;
}

// Workbooks saved by LibreOffice Calc (tests/fixtures/workbooks/make.sh) and
// openpyxl (make-openpyxl.py: the list on its second sheet under a merged
// title, numbers shown with five digits, dates by their format) are read as
// the same roster as the CSV beside them: the title above the header left
// out, the record-book numbers as text, namesakes with their names; dates
// and numbers as Calc shows them, in its own CSV of the .xlsx.
TEST(Workbook, ReadsRealWritersWorkbooksAsTheirCsv) {
  const auto cases = FixtureCases("roster");
  ASSERT_GE(cases.size(), 8u);
  for (const auto& fields : cases) {
    const std::string& workbook = fields[1];
    const std::string& csv = fields[3];
    SCOPED_TRACE(workbook + " " + fields[2]);
    EXPECT_EQ(Shown(ParseRoster(ReadFixture(workbook), workbook, "", fields[2])),
              Shown(ParseRoster(ReadFixture(csv), csv)));
  }
  EXPECT_EQ(Shown(ParseRoster(ReadFixture("dean.xlsx"), "dean.xlsx", "", "2")),
            "header 1, column 1 Фамилия; extras [Имя] [Номер зачётки] [Дата рождения]\n"
            "1 line 5 Иванов [Иван] [00123] [01.09.2005]\n"
            "2 line 6 Петров [Пётр] [04560] [28.02.2006]\n"
            "3 line 7 Иванов [Сергей] [01000] [31.12.2004]\n"
            "4 line 9 Сидорова [Анна] [00007] []\n");
  // Hand-checked: what the batch takes from the group's list.
  EXPECT_EQ(Shown(ParseRoster(ReadFixture("group.ods"), "group.ods")),
            "header 1, column 1 Фамилия; extras [Имя] [Номер зачётки]\n"
            "1 line 4 Иванов [Иван] [00123]\n"
            "2 line 5 Петров [Пётр] [00456]\n"
            "3 line 7 Иванов [Сергей] [01000]\n"
            "4 line 8 Сидорова [Анна] [7]\n");
}

// The cells as the file shows them: shared strings, rich text in runs,
// inline strings, a formula's cached value (never worked out again), a
// number as written, trailing empty cells and empty rows left out.
TEST(Workbook, TakesEachCellAsTheFileShowsIt) {
  const std::string strings = kXmlHead +
                              "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                              "<si><t>Фамилия</t></si><si><r><t>Пе</t></r><r><t>тров</t></r></si></sst>";
  const std::string sheet = Sheet(
      "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>0</v></c><c r=\"C2\" t=\"str\"><f>A1&amp;\"x\"</f><v>ID</v></c>"
      "<c r=\"D2\" t=\"s\"/></row><row r=\"5\"><c r=\"A5\" t=\"s\"><v>1</v></c><c r=\"C5\"><f>2+2</f><v>5</v></c>"
      "</row><row r=\"6\">" +
      InlineCell("B6", "  ") + "</row>");
  const std::vector<TWorkbookRow> rows = ReadWorkbookRows(Xlsx({{"Лист1", sheet}}, strings), "x.xlsx");
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].Number, 2u);
  EXPECT_EQ(rows[0].Cells, (std::vector<std::string>{"Фамилия", "", "ID"}));
  EXPECT_EQ(rows[1].Number, 5u);
  EXPECT_EQ(rows[1].Cells, (std::vector<std::string>{"Петров", "", "5"}));
  EXPECT_EQ(rows[2].Cells, (std::vector<std::string>{"", "  "}));
  EXPECT_EQ(WorkbookAsCsv(rows, ','), "\nФамилия,,ID\n\n\nПетров,,5\n,\"  \"\n");
}

// A number shown by its cell's format, as a spreadsheet shows it; expected
// values as Calc and Excel show them.
void ExpectShownByFormat() {
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"123", "General", "123"},
      {"123", "00000", "00123"},
      {"-7", "000", "-007"},
      {"4.5", "0.00", "4.50"},
      {"0.30000000000000004", "General", "0.3"},
      {"1.1000000000000001", "", "1.1"},
      {"12345678901", "General", "12345678901"},
      {"38596", "mm/dd/yy", "09/01/05"},
      {"38596", "DD.MM.YYYY", "01.09.2005"},
      {"38596", "dd\\.mm\\.yyyy", "01.09.2005"},
      {"38776", "[$-419]D MM YYYY\"г.\"", "28 02 2006г."},
      {"45292", "yyyy-mm-dd", "2024-01-01"},
      {"61", "dd.mm.yyyy", "01.03.1900"},
      {"59", "dd.mm.yyyy", "28.02.1900"},
      {"abc", "00000", "abc"},
      // Times, by hand: a time of day cut to the seconds shown, elapsed
      // time rounded to the second, as Calc shows them.
      {"0.5", "h:mm", "12:00"},
      {"0.75", "h:mm AM/PM", "6:00 PM"},
      {"0", "h AM/PM", "12 AM"},
      {"0.3958333333333333", "hh:mm", "09:30"},         // 9:30 a hair below
      {"0.49999305555555556", "hh:mm:ss", "11:59:59"},  // 11:59:59.4
      {"0.49999305555555556", "[h]:mm:ss", "11:59:59"},
      {"0.4999942129629629", "[h]:mm:ss", "12:00:00"},  // 11:59:59.5
      {"2.9999999", "[h]:mm", "72:00"},
      {"1.75", "h:mm", "18:00"},  // a time of day leaves out the days
      {"0.5", "[ss]", "43200"},
      {"0.50001428240740741", "hh:mm:ss.00", "12:00:01.23"},
      {"0.49999942129629629", "hh:mm:ss.0", "11:59:59.9"},  // 11:59:59.95, never carried
      {"0.0625", "m", "0.0625"},  // alone, m is the month: of a day before 1900-01-01, shown as a number
      {"0.5021", "h:m", "12:3"},
      // Excel's A/P, in the case the code writes it (Calc writes it in lower case).
      {"0.75", "h:mm A/P", "6:00 P"},
      {"0.25", "h:mm a/p", "6:00 a"},
      // Month names as Excel shows them in its own locales: Russian under
      // [$-FC19] too, with the month of a day in the genitive (Calc knows
      // no FC19 and shows English).
      {"45660", "[$-FC19]DD MMMM YYYY", "03 января 2025"},
      {"45660", "[$-409]D MMMM YYYY", "3 January 2025"},
      {"45660", "[$-809]DDDD D MMMM YYYY", "Friday 3 January 2025"},
      // A locale whose names are not known here: the ISO date, not a guess;
      // digits alone need no names.
      {"45660", "[$-407]D. MMMM YYYY", "2025-01-03"},
      {"45660.75", "[$-40C]DDDD D MMMM YYYY HH:MM", "2025-01-03 18:00:00"},
      {"45660", "[$-F800]dddd, mmmm dd, yyyy", "2025-01-03"},
      {"45660", "[$-407]DD.MM.YYYY", "03.01.2025"},
      // Colours, conditions and fills left out; a second section for
      // negatives; numbers no date can be stay numbers.
      {"45660", "[Red][>=0]DD.MM.YYYY;@", "03.01.2025"},
      {"45660", "dd/mm/yyyy\\ *-", "03/01/2025 "},
      {"-1", "DD.MM.YYYY", "-1"},
      {"-0.5", "h:mm", "-0.5"},
      {"0.5", "DD.MM.YYYY", "0.5"},
      {"2958466", "DD.MM.YYYY", "2958466"},
      {"2958465", "DD.MM.YYYY", "31.12.9999"},
      // Codes no writer makes, read within bounds: an unclosed bracket ends
      // the code, a locale that is no number is none, long runs are cut.
      {"45660", "dd.mm[yyyy", "03.01"},
      {"45660", "\"dd\"", "45660"},
      {"45660", "[$-ZZZ]dd.mm.yyyy", "03.01.2025"},
      {"45660", "mmmmmmmmmmmm yyyyyyyy", "January 2025"},
      {"0.5", "[hhhhhhhhhhhhhhhhhhhhhhhhhhhhhh]", "00000000000000000012"},
      {"0.5", "ss.0000000", "00.000"},
  };
  for (const auto& [value, code, shown] : cases) {
    SCOPED_TRACE(std::string(value) + " " + code);
    EXPECT_EQ(ShownNumber(value, code), shown);
  }
  // The 1904 system: serial 0 is 1904-01-01, 1462 days after the 1900
  // system's same serial; times are the same.
  const std::tuple<const char*, const char*, const char*> days1904[] = {
      {"0", "DD.MM.YYYY", "01.01.1904"},
      {"37134", "DD.MM.YYYY", "01.09.2005"},
      {"44919.58680555555", "D MMMM YYYY h:mm", "25 December 2026 14:05"},
      {"0.5", "h:mm", "12:00"},
      {"1", "[$-419]DDDD, D MMMM YYYY", "суббота, 2 января 1904"},
      {"2957003", "DD.MM.YYYY", "31.12.9999"},
      {"2957004", "DD.MM.YYYY", "2957004"},
      {"-1", "DD.MM.YYYY", "-1"},
  };
  for (const auto& [value, code, shown] : days1904) {
    SCOPED_TRACE(std::string("1904 ") + value + " " + code);
    EXPECT_EQ(ShownNumber(value, code, true), shown);
  }
  EXPECT_EQ(ShownNumber("37134", "DD.MM.YYYY"), "31.08.2001");
}

TEST(Workbook, ShowsANumberByItsFormat) { ExpectShownByFormat(); }

// A Russian locale's decimal comma changes no cell: "4.50", never "4,50".
TEST(Workbook, ShowsANumberByItsFormatWhateverTheLocale) {
  const std::string previous = std::setlocale(LC_ALL, nullptr);
  if (std::setlocale(LC_ALL, "ru_RU.UTF-8") == nullptr) {
    GTEST_SKIP() << "the locale ru_RU.UTF-8 is not generated (scripts/install-dependencies.sh test generates it)";
  }
  ExpectShownByFormat();
  for (const char* book : {"formats", "dates1904"}) {
    EXPECT_EQ(Shown(ParseRoster(ReadFixture(std::string(book) + ".xlsx"), book)),
              Shown(ParseRoster(ReadFixture(std::string(book) + "-shown.csv"), book)));
  }
  std::setlocale(LC_ALL, previous.c_str());
}

// Below title rows, the header is named by the row it stands in, where the
// batch found the surname's column and where a message sends the teacher;
// a header on the first row keeps its words.
TEST(Workbook, NamesTheHeadersRowBelowTitleRows) {
  const auto book = [](const std::string& header) {
    return Xlsx({{"Лист1", Sheet("<row r=\"1\">" + InlineCell("A1", "Список группы Э-31") + "</row><row r=\"3\">" +
                                 header + "</row><row r=\"4\">" + InlineCell("A4", "Иванов") +
                                 InlineCell("B4", "Иван") + InlineCell("C4", "Иванов") + "</row>")}});
  };
  const std::string found = InlineCell("A3", "Фамилия") + InlineCell("B3", "Имя");
  const TRoster roster = ParseRoster(book(found), "x.xlsx");
  EXPECT_EQ(roster.FoundColumn, 1u);
  EXPECT_EQ(roster.FoundRow, 3u);
  EXPECT_EQ(ParseRoster(ReadFixture("dean.xlsx"), "dean.xlsx", "", "Э-31").FoundRow, 4u);
  EXPECT_EQ(ParseRoster(ReadFixture("group.xlsx"), "group.xlsx").FoundRow, 3u);
  EXPECT_EQ(ParseRoster(ReadFixture("formats.xlsx"), "formats.xlsx").FoundRow, 1u);
  const std::string twice = found + InlineCell("C3", "Фамилия");
  const std::tuple<std::string, std::string, std::string> cases[] = {
      {twice, "",
       "x.xlsx: the header, row 3, names the surname in columns 1 and 3; give the one to take with --column N"},
      {twice, "Фамилия", "x.xlsx: the header, row 3, names two columns \"Фамилия\": give its number instead"},
      // No header below the title: the first row is the one looked at.
      {InlineCell("A3", "Студент"), "Фамилия",
       "x.xlsx: the first row (line 1) names no column \"Фамилия\"; it names \"Список группы Э-31\", \"\", \"\""},
  };
  for (const auto& [header, column, message] : cases) {
    SCOPED_TRACE(message);
    EXPECT_THAT([&] { ParseRoster(book(header), "x.xlsx", column); }, ::testing::ThrowsMessage<GroupError>(message));
  }
  // A CSV whose header follows blank lines: the same.
  EXPECT_THAT([] { ParseRoster("\n\nФамилия,Имя,Фамилия\nИванов,Иван,Иванов\n", "x.csv"); },
              ::testing::ThrowsMessage<GroupError>("x.csv: the header, row 3, names the surname in columns 1 and 3; "
                                                   "give the one to take with --column N"));
}

// --sheet by name or by number; a name that is a number is a name first.
TEST(Workbook, ChoosesTheSheetByNameOrNumber) {
  const std::string workbook = Xlsx({{"Титул", Sheet("<row>" + InlineCell("A1", "Титул") + "</row>")},
                                     {"2", Sheet("<row>" + InlineCell("A1", "Второй") + "</row>")},
                                     {"Э-31", Sheet("<row>" + InlineCell("A1", "Иванов") + "</row>")}});
  const std::pair<const char*, const char*> cases[] = {
      {"", "Титул"}, {"Э-31", "Иванов"}, {"3", "Иванов"}, {"1", "Титул"}, {"2", "Второй"}};
  for (const auto& [sheet, first] : cases) {
    SCOPED_TRACE(sheet);
    EXPECT_EQ(ReadWorkbookRows(workbook, "x.xlsx", sheet).at(0).Cells.at(0), first);
  }
  EXPECT_THAT([&] { ReadWorkbookRows(workbook, "x.xlsx", "4"); },
              ::testing::ThrowsMessage<GroupUsageError>(HasSubstr("--sheet 4: the workbook has no such sheet")));
  const std::string ods =
      Ods("<table:table table:name=\"Один\"><table:table-row><table:table-cell><text:p>Один</text:p>"
          "</table:table-cell></table:table-row></table:table><table:table table:name=\"Два\"><table:table-row>"
          "<table:table-cell table:number-columns-repeated=\"2\"/><table:table-cell><text:p>Петров</text:p>"
          "<office:annotation><text:p>заметка</text:p></office:annotation></table:table-cell></table:table-row>"
          "</table:table>");
  EXPECT_EQ(ReadWorkbookRows(ods, "x.ods", "Два").at(0).Cells, (std::vector<std::string>{"", "", "Петров"}));
  EXPECT_EQ(ReadWorkbookRows(ods, "x.ods").at(0).Cells, (std::vector<std::string>{"Один"}));
}

// A note on a cell (Calc's comment, paragraphs of its own) takes nothing
// from the cells after it: every later row keeps its text.
TEST(Workbook, ReadsTheCellsAfterANote) {
  const std::string ods =
      Ods("<table:table><table:table-row><table:table-cell><text:p>Фамилия</text:p></table:table-cell>"
          "</table:table-row><table:table-row><table:table-cell><text:p>Петров</text:p><office:annotation>"
          "<text:p>заметка</text:p></office:annotation></table:table-cell><table:table-cell><text:p>Пётр</text:p>"
          "</table:table-cell></table:table-row><table:table-row><table:table-cell><text:p>Сидоров</text:p>"
          "</table:table-cell></table:table-row></table:table>");
  const std::vector<TWorkbookRow> rows = ReadWorkbookRows(ods, "x.ods");
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1].Cells, (std::vector<std::string>{"Петров", "Пётр"}));
  EXPECT_EQ(rows[2].Number, 3u);
  EXPECT_EQ(rows[2].Cells, (std::vector<std::string>{"Сидоров"}));
}

// Hostile workbooks and files of other kinds: each refused with what it is,
// as a wrong request (exit code 2), within the bounds of a roster.
TEST(Workbook, RefusesHostileAndForeignFiles) {
  const std::string laughs = kXmlHead +
                             "<!DOCTYPE lolz [<!ENTITY lol \"lol\"><!ENTITY lol2 "
                             "\"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">]>"
                             "<worksheet><sheetData><row><c t=\"inlineStr\"><is><t>&lol2;</t></is></c></row>"
                             "</sheetData></worksheet>";
  const std::string external = kXmlHead +
                               "<!DOCTYPE sst [<!ENTITY xxe SYSTEM \"file:///etc/passwd\">]>"
                               "<sst><si><t>&xxe;</t></si></sst>";
  std::string manyStrings = kXmlHead + "<sst>";
  for (std::size_t i = 0; i <= (1u << 20); ++i) manyStrings += "<si><t>a</t></si>";
  manyStrings += "</sst>";
  std::vector<std::pair<std::string, std::string>> manyEntries;
  for (int i = 0; i <= 10000; ++i) manyEntries.emplace_back("e" + std::to_string(i), "");
  const std::string oneRow = Sheet("<row>" + InlineCell("A1", "Иванов") + "</row>");
  std::vector<std::pair<std::string, std::string>> thousandSheets;
  for (int i = 0; i < 1000; ++i) thousandSheets.emplace_back("Лист" + std::to_string(i), oneRow);
  const std::string ole2 = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1" + std::string(504, '\0');
  const std::string encrypted = ole2 + std::string("E\0n\0c\0r\0y\0p\0t\0i\0o\0n\0I\0n\0f\0o\0", 28);

  const std::pair<std::string, std::string> cases[] = {
      {Xlsx({{"a", laughs}}), "declares a document type (DTD)"},
      {Xlsx({{"a", oneRow}}, external), "declares a document type (DTD)"},
      {Xlsx({{"a", Sheet("<row>" + InlineCell("A1", std::string(70 << 20, ' ')) + "</row>")}}),
       "inflates to 70 MiB, more than a roster can be (at most 64 MiB)"},
      {Xlsx({{"a", oneRow}}, manyStrings), "more than 1048576 shared strings"},
      {Xlsx({{"a", Sheet("<row>" + InlineCell("A1", std::string(65537, 'a')) + "</row>")}}),
       "a cell of more than 65536 bytes"},
      {Xlsx({{"a", Sheet("<row r=\"1048577\">" + InlineCell("A1048577", "Иванов") + "</row>")}}),
       "a row past row 1048576"},
      {Xlsx({{"a", Sheet("<row>" + InlineCell("XFE1", "Иванов") + "</row>")}}), "a cell past column 16384"},
      {Xlsx({{"a", Sheet("<row><c t=\"s\"><v>3</v></c></row>")}}), "names shared string 3, which is not there"},
      {Zip(manyEntries), "more than 10000 entries"},
      {Ods("<table:table><table:table-row><table:table-cell table:number-columns-repeated=\"1000000000\">"
           "<text:p>x</text:p></table:table-cell></table:table-row></table:table>"),
       "a cell past column 16384"},
      {Ods("<table:table><table:table-row table:number-rows-repeated=\"1000000000\"><table:table-cell/>"
           "</table:table-row><table:table-row><table:table-cell><text:p>x</text:p></table:table-cell>"
           "</table:table-row></table:table>"),
       "a row past row 1048576"},
      {Ods("<table:table><table:table-row table:number-rows-repeated=\"1000000\"><table:table-cell "
           "table:number-columns-repeated=\"16000\"><text:p>x</text:p></table:table-cell></table:table-row>"
           "</table:table>"),
       "more than 4194304 cells"},
      {ole2, "an old binary Excel workbook (.xls)"},
      {encrypted, "an encrypted workbook"},
      {Zip({{"EncryptedPackage", "x"}, {"EncryptionInfo", "x"}}), "an encrypted workbook"},
      {Zip({{"Index/Document.iwa", "x"}, {"Metadata/Properties.plist", "x"}}), "a Numbers spreadsheet"},
      {Zip({{"readme.txt", "x"}}), "a ZIP archive, not a workbook"},
      {"PK\x03\x04garbage", "a damaged ZIP archive"},
      {WithWrongCrc(Xlsx({{"a", oneRow}}), "xl/worksheets/sheet1.xml"),
       "xl/worksheets/sheet1.xml in the archive is damaged (CRC error)"},
  };
  for (const auto& [bytes, cause] : cases) {
    SCOPED_TRACE(cause);
    EXPECT_THAT([&] { ParseRoster(bytes, "hostile.xlsx"); },
                ::testing::ThrowsMessage<GroupUsageError>(HasSubstr("hostile.xlsx: ")));
    EXPECT_THAT([&] { ParseRoster(bytes, "hostile.xlsx"); },
                ::testing::ThrowsMessage<GroupUsageError>(HasSubstr(cause)));
  }
  // A thousand sheets are a workbook like any other: the first is read.
  EXPECT_EQ(ParseRoster(Xlsx(thousandSheets), "x.xlsx").Entries.at(0).SurnameUtf8, "Иванов");
}

// quest-cli's register opened in Calc by a double click and saved as .xlsx
// and .ods (make.sh): the same students, codes and files; Calc took the
// record-book numbers for numbers, and they stay as it shows them.
TEST(Workbook, ReadsARegisterCalcSavedAsTheRegisterItWas) {
  const auto cases = FixtureCases("register");
  ASSERT_GE(cases.size(), 2u);
  for (const auto& fields : cases) {
    const std::string& saved = fields[1];
    SCOPED_TRACE(saved);
    const TRegister fromCsv = ParseRegister(ReadFixture(fields[3]), fields[3]);
    const TRegister reg = ParseRegister(ReadFixture(saved), saved);
    EXPECT_EQ(reg.Extras, fromCsv.Extras);
    ASSERT_EQ(reg.Rows.size(), 4u);
    std::string rows;
    for (std::size_t i = 0; i < reg.Rows.size(); ++i) {
      const TRegisterRow& row = reg.Rows[i];
      EXPECT_EQ(row.TaskCode, fromCsv.Rows[i].TaskCode);
      EXPECT_EQ(row.FileName, fromCsv.Rows[i].FileName);
      rows += std::to_string(row.LineNumber) + " " + row.SurnameUtf8 + " " + row.TaskCode + " " + row.FileName;
      for (const std::string& extra : row.ExtrasUtf8) rows += " " + extra;
      rows += "\n";
    }
    EXPECT_EQ(rows,
              "4 Иванов 500 01-Иванов.txt Иван 123\n"
              "5 Петров 501 02-Петров.txt Пётр 456\n"
              "7 Иванов 502 03-Иванов.txt Сергей 1000\n"
              "8 Сидорова 503 04-Сидорова.txt Анна 7\n");
  }
}

// A register opened in a spreadsheet and saved as a workbook is the
// register it was.
TEST(Workbook, ReadsARegisterSavedAsAWorkbook) {
  const std::string csv =
      "\xEF\xBB\xBF№,line,surname,code,file,Имя\n1,4,Иванов,5,01-Иванов.txt,Иван\n"
      "2,7,Иванов,7,02-Иванов.txt,Сергей\n";
  const std::string xlsx =
      Xlsx({{"register",
             Sheet("<row r=\"1\">" + InlineCell("A1", "№") + InlineCell("B1", "line") + InlineCell("C1", "surname") +
                   InlineCell("D1", "code") + InlineCell("E1", "file") + InlineCell("F1", "Имя") +
                   "</row><row r=\"2\"><c r=\"A2\"><v>1</v>"
                   "</c><c r=\"B2\"><v>4</v></c>" +
                   InlineCell("C2", "Иванов") + "<c r=\"D2\"><v>5</v></c>" + InlineCell("E2", "01-Иванов.txt") +
                   InlineCell("F2", "Иван") +
                   "</row><row r=\"3\"><c r=\"A3\"><v>2</v>"
                   "</c><c r=\"B3\"><v>7</v></c>" +
                   InlineCell("C3", "Иванов") + "<c r=\"D3\"><v>7</v></c>" + InlineCell("E3", "02-Иванов.txt") +
                   InlineCell("F3", "Сергей") + "</row>")}});
  const TRegister fromCsv = ParseRegister(csv, "register.csv");
  const TRegister fromXlsx = ParseRegister(xlsx, "register.xlsx");
  ASSERT_EQ(fromXlsx.Rows.size(), 2u);
  EXPECT_EQ(fromXlsx.Extras, fromCsv.Extras);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(fromXlsx.Rows[i].TaskCode, fromCsv.Rows[i].TaskCode);
    EXPECT_EQ(fromXlsx.Rows[i].FileName, fromCsv.Rows[i].FileName);
    EXPECT_EQ(fromXlsx.Rows[i].SurnameUtf8, fromCsv.Rows[i].SurnameUtf8);
    EXPECT_EQ(fromXlsx.Rows[i].LineNumber, fromCsv.Rows[i].LineNumber);
    EXPECT_EQ(fromXlsx.Rows[i].ExtrasUtf8, fromCsv.Rows[i].ExtrasUtf8);
  }
}

}  // namespace
