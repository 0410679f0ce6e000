#include "group/Fingerprint.h"
#include "group/Register.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/Format.h"
#include "common/GroupError.h"
#include "tests/group/GroupSupport.h"

namespace {

using ::testing::ThrowsMessage;

// Each row's place in the list first, under "№", then the roster's row; a
// folder numbered by line, as before places were kept, has no "№".
TEST(CliRegister, WritesBomHeaderAndOneRowPerSheetWithTheRostersColumns) {
  std::vector<TRegisterRow> placed = {
      {2, "Иванов", "23", "01-Иванов.txt", {"Иван", "ПИ-41"}},
      {4, "Smith, Jr", "24", "02-Smith, Jr.txt", {"Пётр; мл.", ""}},
  };
  placed[0].Place = 1;
  placed[1].Place = 2;
  std::vector<TRegisterRow> byLine = {
      {2, "Иванов", "23", "02-Иванов.txt", {"Иван", "ПИ-41"}},
      {4, "Smith, Jr", "24", "04-Smith, Jr.txt", {"Пётр; мл.", ""}},
  };
  byLine[0].Place = 2;
  byLine[1].Place = 4;
  const std::tuple<const std::vector<TRegisterRow>*, TSheetNumbering, char, std::vector<std::string>, std::string>
      cases[] = {
          {&placed,
           TSheetNumbering::ByPlace,
           ';',
           {"Имя", "Группа"},
           "№;line;surname;code;file;Имя;Группа\r\n"
           "1;2;Иванов;23;01-Иванов.txt;Иван;ПИ-41\r\n"
           "2;4;Smith, Jr;24;02-Smith, Jr.txt;\"Пётр; мл.\";\r\n"},
          {&placed,
           TSheetNumbering::ByPlace,
           ',',
           {},
           "№,line,surname,code,file\r\n"
           "1,2,Иванов,23,01-Иванов.txt\r\n"
           "2,4,\"Smith, Jr\",24,\"02-Smith, Jr.txt\"\r\n"},
          {&byLine,
           TSheetNumbering::ByLine,
           ';',
           {"Имя", "Группа"},
           "line;surname;code;file;Имя;Группа\r\n"
           "2;Иванов;23;02-Иванов.txt;Иван;ПИ-41\r\n"
           "4;Smith, Jr;24;04-Smith, Jr.txt;\"Пётр; мл.\";\r\n"},
          {&byLine,
           TSheetNumbering::ByLine,
           ',',
           {},
           "line,surname,code,file\r\n"
           "2,Иванов,23,02-Иванов.txt\r\n"
           "4,\"Smith, Jr\",24,\"04-Smith, Jr.txt\"\r\n"},
          {&byLine,
           TSheetNumbering::ByLine,
           '\t',
           {"Имя"},
           "line\tsurname\tcode\tfile\tИмя\r\n"
           "2\tИванов\t23\t02-Иванов.txt\tИван\r\n"
           "4\tSmith, Jr\t24\t04-Smith, Jr.txt\tПётр; мл.\r\n"},
      };
  for (const auto& [rows, numbering, separator, extras, text] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(RegisterText(*rows, extras, separator, numbering), "\xEF\xBB\xBF" + text);
  }
}

// The lookups of a program speaking Russian, as earlier versions put the
// register's header into the user's language.
const char* RussianColumns(const char* text) {
  static const std::pair<const char*, const char*> names[] = {
      {"line", "строка"}, {"surname", "фамилия"}, {"code", "шифр"}, {"file", "файл"}};
  for (const auto& [english, russian] : names) {
    if (std::string_view(text) == english) return russian;
  }
  return text;
}
const char* SamePlural(const char* singular, const char* plural, unsigned long n) { return n == 1 ? singular : plural; }
const char* SameText(const char* text) { return text; }

// The header is the same in every language, so that a register's bytes
// never depend on the locale; a register written by an earlier version with
// the Russian header (and ';') is read as the register it is.
TEST(CliRegister, WritesTheSameHeaderInEveryLanguageAndReadsTheRussianOne) {
  std::vector<TRegisterRow> rows = {{2, "Иванов", "23", "01-Иванов.txt", {"ПИ-41"}}};
  rows[0].Place = 1;
  SetWording({RussianColumns, SamePlural});
  const std::string underRussian = RegisterText(rows, {"Группа"}, ',', TSheetNumbering::ByPlace);
  SetWording({SameText, SamePlural});
  EXPECT_EQ(underRussian, "\xEF\xBB\xBF№,line,surname,code,file,Группа\r\n1,2,Иванов,23,01-Иванов.txt,ПИ-41\r\n");
  EXPECT_EQ(underRussian, RegisterText(rows, {"Группа"}, ',', TSheetNumbering::ByPlace));

  const TRegister old =
      ParseRegister("\xEF\xBB\xBF№;строка;фамилия;шифр;файл;Группа\r\n1;2;Иванов;23;01-Иванов.txt;ПИ-41\r\n", "r.csv");
  EXPECT_EQ(old.Separator, ';');
  EXPECT_EQ(old.Extras, std::vector<std::string>{"Группа"});
  ASSERT_EQ(old.Rows.size(), 1u);
  EXPECT_EQ(RegisterText(old.Rows, old.Extras, ',', old.Numbering), underRussian);
}

// "№" is read in any language and in Windows-1251; a register without it,
// as written before places were kept, numbers its sheets by line, also when
// the roster brought a column of its own named "№".
TEST(CliRegister, ReadsThePlaceColumnAndRegistersWrittenWithoutIt) {
  struct TCase {
    std::string Text;
    TSheetNumbering Numbering;
    std::size_t Line, Place;
    std::string File;
    std::vector<std::string> Extras, Values;
  };
  const TCase cases[] = {
      {"№;line;surname;code;file\r\n1;2;Иванов;23;01-Иванов.txt\r\n",
       TSheetNumbering::ByPlace,
       2,
       1,
       "01-Иванов.txt",
       {},
       {}},
      {"№;строка;фамилия;шифр;файл;Группа\r\n3;5;Иванов;23;03-Иванов.txt;ПИ-41\r\n",
       TSheetNumbering::ByPlace,
       5,
       3,
       "03-Иванов.txt",
       {"Группа"},
       {"ПИ-41"}},
      {" № ,line,surname,code,file\r\n12,14,Иванов,23,012-Иванов.txt\r\n",
       TSheetNumbering::ByPlace,
       14,
       12,
       "012-Иванов.txt",
       {},
       {}},
      {"\xB9;\xF1\xF2\xF0\xEE\xEA\xE0;\xF4\xE0\xEC\xE8\xEB\xE8\xFF;\xF8\xE8\xF4\xF0;\xF4\xE0\xE9\xEB\r\n"
       "1;2;\xC8\xE2\xE0\xED\xEE\xE2;23;01-\xC8\xE2\xE0\xED\xEE\xE2.txt\r\n",
       TSheetNumbering::ByPlace,
       2,
       1,
       "01-Иванов.txt",
       {},
       {}},
      {"line;surname;code;file\r\n2;Иванов;23;02-Иванов.txt\r\n",
       TSheetNumbering::ByLine,
       2,
       2,
       "02-Иванов.txt",
       {},
       {}},
      {"строка;фамилия;шифр;файл;№;Имя\r\n2;Иванов;23;02-Иванов.txt;1;Иван\r\n",
       TSheetNumbering::ByLine,
       2,
       2,
       "02-Иванов.txt",
       {"№", "Имя"},
       {"1", "Иван"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    const TRegister reg = ParseRegister(c.Text, "r.csv");
    EXPECT_EQ(reg.Numbering, c.Numbering);
    ASSERT_EQ(reg.Rows.size(), 1u);
    EXPECT_EQ(reg.Rows[0].LineNumber, c.Line);
    EXPECT_EQ(reg.Rows[0].Place, c.Place);
    EXPECT_EQ(reg.Rows[0].SurnameUtf8, "Иванов");
    EXPECT_EQ(reg.Rows[0].TaskCode, "23");
    EXPECT_EQ(reg.Rows[0].FileName, c.File);
    EXPECT_EQ(reg.Extras, c.Extras);
    EXPECT_EQ(reg.Rows[0].ExtrasUtf8, c.Values);
  }
}

// A register with "№" is checked as closely as one without: the file starts
// with the row's number, which is a number; the line is still one.
TEST(CliRegister, RefusesAPlaceColumnEditedIntoSomethingElse) {
  const std::string header = "№;line;surname;code;file\r\n";
  const std::pair<std::string, std::string> cases[] = {
      {"1;2;Иванов;23;02-Иванов.txt",
       "r.csv: line 2: \"02-Иванов.txt\" is not the name of the sheet numbered 1 in the column № (a file in the "
       "register's folder whose name starts with 1-)"},
      {"x;2;Иванов;23;01-Иванов.txt", "r.csv: line 2: \"x\" in the column № is not the number of a sheet"},
      {"0;2;Иванов;23;00-Иванов.txt", "r.csv: line 2: \"0\" in the column № is not the number of a sheet"},
      {"1;;Иванов;23;01-Иванов.txt", "r.csv: line 2: \"\" in the second column is not a roster line number"},
      {"1;2;Иванов;23", "r.csv: line 2: 4 fields; a row of the register holds №, line, surname, code and file"},
  };
  for (const auto& [row, message] : cases) {
    SCOPED_TRACE(row);
    EXPECT_THAT([&] { ParseRegister(header + row + "\r\n", "r.csv"); }, ThrowsMessage<GroupError>(message));
  }
  EXPECT_THAT([&] { ParseRegister("№;line;surname;code\r\n1;2;Иванов;23\r\n", "r.csv"); },
              ThrowsMessage<GroupError>("r.csv: not a register of quest-cli: its first row does not name the four "
                                        "columns line, surname, code and file"));
}

// A rounding other than amd gets a column of its own, named alike in every
// language, before the roster's; read back, every row keeps its rounding.
TEST(CliRegister, RecordsARoundingOtherThanTheDefault) {
  std::vector<TRegisterRow> rows = {
      {2, "Иванов", "43290", "01-Иванов.txt", {"ПИ-41"}},
      {3, "Петров", "43291", "02-Петров.txt", {"ПИ-42"}},
  };
  rows[0].Rounding = TRounding::Intel;
  rows[0].Place = 1;
  rows[1].Place = 2;
  const std::string text = RegisterText(rows, {"Группа"}, ';', TSheetNumbering::ByPlace);
  EXPECT_EQ(text,
            "\xEF\xBB\xBF"
            "№;line;surname;code;file;FSIN/FCOS;Группа\r\n"
            "1;2;Иванов;43290;01-Иванов.txt;intel;ПИ-41\r\n"
            "2;3;Петров;43291;02-Петров.txt;amd;ПИ-42\r\n");
  const TRegister reg = ParseRegister(text, "register.csv");
  ASSERT_EQ(reg.Rows.size(), 2u);
  EXPECT_EQ(reg.Rows[0].Rounding, TRounding::Intel);
  EXPECT_EQ(reg.Rows[1].Rounding, TRounding::Amd);
  EXPECT_EQ(reg.Extras, std::vector<std::string>{"Группа"});
  EXPECT_EQ(reg.Rows[1].ExtrasUtf8, std::vector<std::string>{"ПИ-42"});
  // A Russian header reads the same: only the rounding column is named alike everywhere.
  EXPECT_EQ(ParseRegister("строка;фамилия;шифр;файл;FSIN/FCOS\r\n1;Иванов;43290;01-Иванов.txt;intel\r\n", "r.csv")
                .Rows[0]
                .Rounding,
            TRounding::Intel);
  for (const char* value : {"x87", "", "AMD"}) {
    SCOPED_TRACE(value);
    EXPECT_THAT(
        [&] {
          ParseRegister(
              std::string("line;surname;code;file;FSIN/FCOS\r\n1;Иванов;43290;01-Иванов.txt;") + value + "\r\n",
              "r.csv");
        },
        ThrowsMessage<GroupError>(std::string("r.csv: line 2: \"") + value +
                                  "\" in the column FSIN/FCOS is not a rounding (amd or intel)"));
  }
}

// A register of one row and 400,000 columns, 1.6 MB: a register has no
// limit on a line's length, and each field's column is counted on from the
// last, not from the start of the line.
TEST(CliRegister, ReadsARowOfHundredsOfThousandsOfColumns) {
  constexpr std::size_t kColumns = 400000;
  std::string header = "line;surname;code;file", row = "1;Иванов;23;01-Иванов.txt";
  for (std::size_t i = 0; i < kColumns; ++i) header += ";c";
  for (std::size_t i = 1; i < kColumns; ++i) row += ";x";
  const TRegister reg = ParseRegister(header + "\r\n" + row + ";\"y\"\r\n", "register.csv");
  ASSERT_EQ(reg.Rows.size(), 1u);
  EXPECT_EQ(reg.Extras.size(), kColumns);
  ASSERT_EQ(reg.Rows[0].ExtrasUtf8.size(), kColumns);
  EXPECT_EQ(reg.Rows[0].ExtrasUtf8.front(), "x");
  EXPECT_EQ(reg.Rows[0].ExtrasUtf8.back(), "y");
  // The row's 25 characters, 399,999 of ";x", then ";\"y\"": z is character 25 + 799,998 + 4 + 1.
  EXPECT_THAT(
      [&] { ParseRegister(header + "\r\n" + row + ";\"y\"z\r\n", "register.csv"); },
      ThrowsMessage<GroupError>("register.csv: line 2, column 800028: text after the closing quote of a field"));
}

// A register read back finds a row by its code with one look-up, in any
// row order; one put together in memory is searched.
TEST(CliRegister, FindsARowByItsCode) {
  const TRegister read = ParseRegister(
      "\xEF\xBB\xBF№,line,surname,code,file\r\n2,2,Петров,700,02-Петров.txt\r\n1,1,Иванов,23,01-Иванов.txt\r\n"
      "3,3,Сидоров,0023,03-Сидоров.txt\r\n",
      "register.csv");
  EXPECT_EQ(read.RowOfCode.size(), read.Rows.size());
  TRegister built;
  built.Rows = {{1, "Иванов", "23", "01-Иванов.txt"}, {2, "Петров", "700", "02-Петров.txt"}};
  const std::pair<std::string, const char*> cases[] = {
      {"23", "Иванов"}, {"700", "Петров"}, {"0023", "Сидоров"}, {"24", nullptr}, {"", nullptr}, {"023", nullptr},
  };
  for (const auto& [code, surname] : cases) {
    SCOPED_TRACE(code);
    const TRegisterRow* row = RegisterRowOfCode(read, code);
    ASSERT_EQ(row == nullptr, surname == nullptr);
    if (row != nullptr) EXPECT_EQ(row->SurnameUtf8, surname);
    const TRegisterRow* searched = RegisterRowOfCode(built, code);
    if (searched != nullptr) EXPECT_EQ(searched->TaskCode, code);
  }
  EXPECT_EQ(RegisterRowOfCode(built, "700"), &built.Rows[1]);
}

}  // namespace
