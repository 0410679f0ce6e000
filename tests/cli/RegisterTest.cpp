/*
 * Checks the CSV register byte by byte and the SHA-256 fingerprint of the reference files that
 * each of its rows carries. The register tests go from the quoting of one field to whole texts
 * with BOM, header and CR LF line ends. The fingerprint test works on real files in a temporary
 * folder, changing them between calls, so its steps depend on their order.
 */
#include "cli/Fingerprint.h"
#include "cli/Register.h"

#include <gtest/gtest.h>

#include "cli/CliError.h"
#include "tests/cli/CliSupport.h"

namespace {

TEST(CliRegister, QuotesOnlyWhatCsvNeedsQuoted) {
  // A comma, a quote, a line break or a blank at either end brings quotes; an apostrophe or an
  // empty field does not. Inner quotes are doubled.
  const std::pair<std::string, std::string> cases[] = {
      {"Иванов", "Иванов"},
      {"", ""},
      {"O'Brien", "O'Brien"},
      {"Smith, Jr", "\"Smith, Jr\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {" lead", "\" lead\""},
      {"trail ", "\"trail \""},
      {"two\r\nlines", "\"two\r\nlines\""},
  };
  for (const auto& [text, field] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(CsvField(text), field);
  }
}

TEST(CliRegister, WritesBomHeaderAndOneRowPerSheet) {
  const std::vector<TRegisterRow> rows = {
      {1, "Иванов", "23", "01-Иванов.txt"},
      {4, "Smith, Jr", "24", "02-Smith, Jr.txt"},
  };
  EXPECT_EQ(RegisterText(rows, "ab12"),
            "\xEF\xBB\xBF"
            "line,surname,code,file,reference files SHA-256\r\n"
            "1,Иванов,23,01-Иванов.txt,ab12\r\n"
            "4,\"Smith, Jr\",24,\"02-Smith, Jr.txt\",ab12\r\n");
}

TEST(CliRegister, CarriesTheRostersFurtherColumns) {
  const std::vector<TRegisterRow> rows = {
      {2, "Иванов", "23", "01-Иванов.txt", {"Иван", "ПИ-41"}},
      {3, "Петров", "24", "02-Петров.txt", {"Пётр, мл.", ""}},
  };
  // Further columns come after the fingerprint, in header order. Петров's empty group still gets
  // its comma, so the row ends in one.
  EXPECT_EQ(RegisterText(rows, "ab12", {"Имя", "Группа"}),
            "\xEF\xBB\xBF"
            "line,surname,code,file,reference files SHA-256,Имя,Группа\r\n"
            "2,Иванов,23,01-Иванов.txt,ab12,Иван,ПИ-41\r\n"
            "3,Петров,24,02-Петров.txt,ab12,\"Пётр, мл.\",\r\n");
}

TEST(CliFingerprint, IsTheSha256OfTheSha256sumListing) {
  TTempFolder folder;
  folder.Write("abc", "abc");
  EXPECT_EQ(FileSha256("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");

  folder.Write("massiv1.txt", "1\r\n");
  folder.Write("massiv2.txt", "2\r\n");
  folder.Write("massiv3.txt", "3\r\n");
  folder.Write("gorod.txt", "Gorod\r\n");
  EXPECT_EQ(ReferenceFingerprint("."), "00db3a314a35a6cc50a61dc25590dd74a800ea0efd5b7fba9dc48b060d8d30fc");
  // One changed digit must give another digest.
  folder.Write("massiv3.txt", "4\r\n");
  EXPECT_EQ(ReferenceFingerprint(folder.Path()),
            "d99b8608f887e655e823096ae2ebb0cdfae1ae91a8b44cbad7d986404aaa9120");
  EXPECT_EQ(ReferenceFingerprint(kSampleData), kSampleFingerprint);

  std::filesystem::remove(folder.Path() / "massiv2.txt");
  try {
    ReferenceFingerprint(".");
    FAIL() << "a fingerprint without massiv2.txt";
  } catch (const CliError& error) {
    // The message joins the folder as it was passed, ".", to the name of the missing file.
    EXPECT_EQ(std::string(error.what()), "./massiv2.txt: cannot open for reading: No such file or directory");
  }
}

}  // namespace
