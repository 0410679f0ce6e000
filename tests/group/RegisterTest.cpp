/*
 * Holds the register's text form and the SHA-256 fingerprint of the reference files to exact
 * expected values. Rows pass through the quoting of CsvField into RegisterText, and ParseRegister
 * turns such text back into rows and extra column names. Texts are compared byte by byte, with
 * BOM, CR LF and quotes, and failures by their full GroupError message. The fingerprint is taken
 * over a listing of files in a folder, so those files must be in place before the call.
 */
#include "group/Fingerprint.h"
#include "group/Register.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "group/GroupError.h"
#include "tests/group/GroupSupport.h"

namespace {

using ::testing::ThrowsMessage;

// A case is the text, the separator in use and the field expected. Quoting depends on the
// separator: "Smith, Jr" is quoted in a ',' register and left bare in a ';' one. Blanks at either
// end, quotes and line ends also bring quotes on, and a quote inside is doubled; an apostrophe or
// an empty text does not.
TEST(CliRegister, QuotesOnlyWhatCsvNeedsQuoted) {
  const std::tuple<std::string, char, std::string> cases[] = {
      {"Иванов", ',', "Иванов"},
      {"", ',', ""},
      {"O'Brien", ',', "O'Brien"},
      {"Smith, Jr", ',', "\"Smith, Jr\""},
      {"Smith, Jr", ';', "Smith, Jr"},
      {"Smith; Jr", ';', "\"Smith; Jr\""},
      {"Smith\tJr", '\t', "\"Smith\tJr\""},
      {"say \"hi\"", ';', "\"say \"\"hi\"\"\""},
      {" lead", ',', "\" lead\""},
      {"trail ", ',', "\"trail \""},
      {"two\r\nlines", ';', "\"two\r\nlines\""},
  };
  for (const auto& [text, separator, field] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(CsvField(text, separator), field);
  }
}

TEST(CliRegister, WritesBomHeaderAndOneRowPerSheetWithTheRostersColumns) {
  const std::vector<TRegisterRow> rows = {
      {2, "Иванов", "23", "02-Иванов.txt", {"Иван", "ПИ-41"}},
      {4, "Smith, Jr", "24", "04-Smith, Jr.txt", {"Пётр; мл.", ""}},
  };
  // The names in extras decide how many of a row's extra values are written: with {} none, with
  // {"Имя"} only the first. An empty last value still keeps its place, so the ';' row of Smith
  // ends in a bare separator.
  const std::tuple<char, std::vector<std::string>, std::string> cases[] = {
      {';', {"Имя", "Группа"},
       "line;surname;code;file;Имя;Группа\r\n"
       "2;Иванов;23;02-Иванов.txt;Иван;ПИ-41\r\n"
       "4;Smith, Jr;24;04-Smith, Jr.txt;\"Пётр; мл.\";\r\n"},
      {',', {},
       "line,surname,code,file\r\n"
       "2,Иванов,23,02-Иванов.txt\r\n"
       "4,\"Smith, Jr\",24,\"04-Smith, Jr.txt\"\r\n"},
      {'\t', {"Имя"},
       "line\tsurname\tcode\tfile\tИмя\r\n"
       "2\tИванов\t23\t02-Иванов.txt\tИван\r\n"
       "4\tSmith, Jr\t24\t04-Smith, Jr.txt\tПётр; мл.\r\n"},
  };
  for (const auto& [separator, extras, text] : cases) {
    SCOPED_TRACE(std::string(1, separator));
    EXPECT_EQ(RegisterText(rows, extras, separator), "\xEF\xBB\xBF" + text);
  }
}

// A rounding other than amd gets a column of its own, named alike in every
// language, before the roster's; read back, every row keeps its rounding.
TEST(CliRegister, RecordsARoundingOtherThanTheDefault) {
  std::vector<TRegisterRow> rows = {
      {1, "Иванов", "43290", "01-Иванов.txt", {"ПИ-41"}},
      {2, "Петров", "43291", "02-Петров.txt", {"ПИ-42"}},
  };
  // Only the first row leaves the default. One such row is enough to bring the column in, and then
  // the second row has to state "amd" as well.
  rows[0].Rounding = TRounding::Intel;
  const std::string text = RegisterText(rows, {"Группа"}, ';');
  EXPECT_EQ(text,
            "\xEF\xBB\xBF"
            "line;surname;code;file;FSIN/FCOS;Группа\r\n"
            "1;Иванов;43290;01-Иванов.txt;intel;ПИ-41\r\n"
            "2;Петров;43291;02-Петров.txt;amd;ПИ-42\r\n");
  // Reads back the very text written, BOM included. The rounding column must end up in Rounding
  // and not among Extras, or the roster's own values would shift by one column.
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
  // Values are matched exactly: "AMD" in capitals is refused, and an empty cell is not taken for
  // the default.
  for (const char* value : {"x87", "", "AMD"}) {
    SCOPED_TRACE(value);
    EXPECT_THAT([&] {
      ParseRegister(std::string("line;surname;code;file;FSIN/FCOS\r\n1;Иванов;43290;01-Иванов.txt;") + value + "\r\n",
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
  // The row starts with 25 characters but 37 bytes, since its 12 Cyrillic letters take two bytes
  // each. The column expected at the end therefore holds only if characters are counted.
  std::string header = "line;surname;code;file", row = "1;Иванов;23;01-Иванов.txt";
  for (std::size_t i = 0; i < kColumns; ++i) header += ";c";
  // Starts at 1 to leave the last value out: the quoted "y" added at the parse makes the row as
  // wide as the header, 400,000 extra columns.
  for (std::size_t i = 1; i < kColumns; ++i) row += ";x";
  const TRegister reg = ParseRegister(header + "\r\n" + row + ";\"y\"\r\n", "register.csv");
  ASSERT_EQ(reg.Rows.size(), 1u);
  EXPECT_EQ(reg.Extras.size(), kColumns);
  ASSERT_EQ(reg.Rows[0].ExtrasUtf8.size(), kColumns);
  EXPECT_EQ(reg.Rows[0].ExtrasUtf8.front(), "x");
  EXPECT_EQ(reg.Rows[0].ExtrasUtf8.back(), "y");
  // The row's 25 characters, 399,999 of ";x", then ";\"y\"": z is character 25 + 799,998 + 4 + 1.
  EXPECT_THAT([&] { ParseRegister(header + "\r\n" + row + ";\"y\"z\r\n", "register.csv"); },
              ThrowsMessage<GroupError>("register.csv: line 2, column 800028: text after the closing quote of a field"));
}

// Files are written through the folder object but opened by bare name or as ".", so the test
// relies on the temporary folder being the current directory.
TEST(CliFingerprint, IsTheSha256OfTheSha256sumListing) {
  TTempFolder folder;
  folder.Write("abc", "abc");
  EXPECT_EQ(FileSha256("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");

  folder.Write("massiv1.txt", "1\r\n");
  folder.Write("massiv2.txt", "2\r\n");
  folder.Write("massiv3.txt", "3\r\n");
  folder.Write("gorod.txt", "Gorod\r\n");
  EXPECT_EQ(ReferenceFingerprint("."), "00db3a314a35a6cc50a61dc25590dd74a800ea0efd5b7fba9dc48b060d8d30fc");
  // One digit changes and the file keeps its size, yet the fingerprint must come out different.
  folder.Write("massiv3.txt", "4\r\n");
  EXPECT_EQ(ReferenceFingerprint(folder.Path()),
            "d99b8608f887e655e823096ae2ebb0cdfae1ae91a8b44cbad7d986404aaa9120");
  EXPECT_EQ(ReferenceFingerprint(kSampleData), kSampleFingerprint);
  // The listing is sha256sum's, and the fingerprint is its SHA-256.
  EXPECT_EQ(ReferenceListing(kSampleData), kSampleListing);
  EXPECT_EQ(TextSha256(ReferenceListing(kSampleData)), kSampleFingerprint);
  EXPECT_EQ(TextSha256("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");

  // A missing reference file is an error and is not left out of the listing. The message keeps the
  // folder as it was passed, hence "./" before the name.
  std::filesystem::remove(folder.Path() / "massiv2.txt");
  EXPECT_THAT([&] { ReferenceFingerprint("."); },
              ThrowsMessage<GroupError>("./massiv2.txt: cannot open for reading: No such file or directory"));
}

}  // namespace
