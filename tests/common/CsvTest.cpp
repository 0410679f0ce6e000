/*
 * Checks CSV handling from trimming and line splitting through separator detection and row reading
 * to field quoting, as tables of cases run in loops. Shown flattens parsed rows into strings, so a
 * whole result is compared with its expected table in one step, and kFailAt gives ReadCsvRows a
 * failure whose text starts with the line and column. The last test joins the two directions: what
 * CsvField writes must come back from ReadCsvRows. The tests share no changing state, so their
 * order does not matter.
 */
#include "common/Csv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/Format.h"

namespace {

// The rows as "line/record: field@column | field@column", one string a row,
// so that a table of cases can spell out every field and where it stands.
std::vector<std::string> Shown(const std::vector<TCsvRow>& rows) {
  std::vector<std::string> shown;
  for (const TCsvRow& row : rows) {
    std::string text = std::to_string(row.Line) + "/" + std::to_string(row.Record) + ":";
    for (std::size_t i = 0; i < row.Fields.size(); ++i) {
      // The column follows the text even when the text is empty, so empty fields stay visible:
      // ";;" gives "1/1: @1 | @2 | @3".
      text += (i == 0 ? " " : " | ") + row.Fields[i].Text + "@" + std::to_string(row.Fields[i].Column);
    }
    shown.push_back(text);
  }
  return shown;
}

// The callback returns the error rather than throwing it, and the text has the form "2:4: cause",
// so a test can check place and cause with one comparison. In tests that expect a successful read,
// such an error escapes and fails the test.
const TCsvFailure kFailAt = [](std::size_t line, std::size_t column, const std::string& cause) {
  return GroupError(Format("%zu:%zu: %s", line, column, cause.c_str()));
};

TEST(Csv, TrimsBlanksAndTabsOnlyAtEitherEnd) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"   ", ""},
      {"\t a b \t", "a b"},
      {"a", "a"},
      {" a\tb ", "a\tb"},
      {"\r a \n", "\r a \n"},      // line ends are not blanks
      {"\xC2\xA0x", "\xC2\xA0x"},  // nor is a no-break space
  };
  for (const auto& [text, trimmed] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(TrimBlanks(text), trimmed);
  }
}

TEST(Csv, SplitsLinesAtEveryKindOfLineEnd) {
  // A line end closes a line rather than starting another: "a\n" is one line, "\n" is one empty
  // line, and empty text has none. CR LF counts as a single end, so "a\n\r\nb" holds one empty
  // line, not two.
  const std::pair<std::string, std::vector<std::string>> cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\n", {"a"}},
      {"a\nb", {"a", "b"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\rb\r", {"a", "b"}},
      {"a\n\nb", {"a", "", "b"}},
      {"a\n\r\nb", {"a", "", "b"}},
      {"a\r\rb", {"a", "", "b"}},
      {"\n", {""}},
      {"a\n\rb", {"a", "", "b"}},  // LF then CR is two line ends, not one
  };
  for (const auto& [text, lines] : cases) {
    SCOPED_TRACE(::testing::PrintToString(text));
    // The views own no characters, so they are copied into strings for the comparison while the
    // text is still alive.
    const std::vector<std::string_view> split = SplitLines(text);
    EXPECT_EQ(std::vector<std::string>(split.begin(), split.end()), lines);
  }
}

TEST(Csv, DetectsTheSeparatorTheFirstRowHoldsMost) {
  // The result 0 means that the first row holds no separator, as in "a\nb;c\n", where the
  // semicolon comes a row too late. On equal counts the tab wins over both others and the
  // semicolon over the comma. In "\"a\nb;c;d\",e\n" both semicolons are quoted, so the single
  // comma outside decides.
  const std::pair<std::string, char> cases[] = {
      {"Фамилия", 0},
      {"", 0},
      {"a;b;c\nx,y,z,w,v\n", ';'},  // only the first row counts
      {"a,b;c,d\n", ','},
      {"a,b;c;d\n", ';'},
      {"a;b,c\n", ';'},           // a tie of ';' and ',' goes to ';'
      {"a\tb;c\n", '\t'},         // a tie with a tab goes to the tab
      {"a,b\tc,d\te\n", '\t'},    // two of each: the tab
      {"\"a;b;c\",d\n", ','},     // separators in quotes do not count
      {"\"a\nb;c;d\",e\n", ','},  // nor in quotes over a line end
      {"\n\n  a;b\n", ';'},       // blank lines before the first row are skipped
      {"a\nb;c\n", 0},
  };
  for (const auto& [text, separator] : cases) {
    SCOPED_TRACE(::testing::PrintToString(text));
    EXPECT_EQ(DetectCsvSeparator(text), separator);
  }
}

// Rows is written in the form Shown produces. Separator 0 means that lines are not split into
// fields, and Utf8 chooses whether columns count characters or bytes.
struct TReadCase {
  const char* Name;
  std::string Text;
  char Separator;
  bool Utf8;
  std::vector<std::string> Rows;
};

TEST(Csv, ReadsFieldsWithTheirLinesRecordsAndColumns) {
  // A column is where the field starts in its source line, at the opening quote if it has one. In
  // "  \"a\"  ;b" the quote is character 3, the separator 8 and b 9. After a line end inside
  // quotes the count restarts: the second line of "\"a\nbc\";d" is bc";d, which puts d at 5. Such
  // a line end also makes the line number run ahead of the record number, hence "3/2" for the row
  // after a record of two lines.
  const TReadCase cases[] = {
      {"plain", "a;b\nc;d", ';', true, {"1/1: a@1 | b@3", "2/2: c@1 | d@3"}},
      {"a last line end adds no row", "a;b\n", ';', true, {"1/1: a@1 | b@3"}},
      {"empty fields", ";;\n", ';', true, {"1/1: @1 | @2 | @3"}},
      {"a blank line is a row", "a\n\nb\n", ';', true, {"1/1: a@1", "2/2: @1", "3/3: b@1"}},
      {"CR LF and CR", "a\r\nb\rc", ',', true, {"1/1: a@1", "2/2: b@1", "3/3: c@1"}},
      {"quoted separator and quote", "\"a;b\";\"say \"\"hi\"\"\"", ';', true, {"1/1: a;b@1 | say \"hi\"@7"}},
      {"a line end in quotes is one LF, and the record does not count it",
       "\"a\r\nb\";c\nd\n",
       ';',
       true,
       {"1/1: a\nb@1 | c@4", "3/2: d@1"}},
      {"blanks before an opening quote and after a closing one", "  \"a\"  ;b", ';', true, {"1/1: a@3 | b@9"}},
      {"blanks inside a plain field stay", " a b ;c", ';', true, {"1/1:  a b @1 | c@7"}},
      {"columns count UTF-8 characters", "Иванов;Пётр;x", ';', true, {"1/1: Иванов@1 | Пётр@8 | x@13"}},
      {"or bytes when the text is not UTF-8", "\xC8\xE2;x", ';', false, {"1/1: \xC8\xE2@1 | x@4"}},
      {"UTF-8 read as bytes counts bytes", "Ив;x", ';', false, {"1/1: Ив@1 | x@6"}},
      {"without a separator a line is one field", "a;b,c\td", 0, true, {"1/1: a;b,c\td@1"}},
      {"a tab separator", "a\tb c\t", '\t', true, {"1/1: a@1 | b c@3 | @7"}},
      {"a quoted empty field", "\"\";x", ';', true, {"1/1: @1 | x@4"}},
      {"columns start again after a line end inside quotes", "\"a\nbc\";d", ';', true, {"1/1: a\nbc@1 | d@5"}},
  };
  for (const TReadCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(Shown(ReadCsvRows(c.Text, c.Separator, c.Utf8, kFailAt)), c.Rows);
  }
}

TEST(Csv, RefusesBrokenQuotesWhereTheyAre) {
  const std::pair<std::string, std::string> cases[] = {
      {"a;\"b", "1:3: the quote opened here is never closed"},
      {"a\n\"b\nc", "2:1: the quote opened here is never closed"},
      {"Ив;\"x\"y", "1:7: text after the closing quote of a field"},
      {"\"a\nb\" c", "2:4: text after the closing quote of a field"},
      {"ab\"c\";d", "1:3: a quote inside a field that does not start with one (quote the whole field)"},
      {"x\nПётр \"Пит\"", "2:6: a quote inside a field that does not start with one (quote the whole field)"},
  };
  for (const auto& [text, message] : cases) {
    SCOPED_TRACE(::testing::PrintToString(text));
    try {
      ReadCsvRows(text, ';', true, kFailAt);
      // Without this, a call that accepts the broken text would leave the loop body with nothing
      // checked and the case would pass.
      ADD_FAILURE() << "read without a failure";
    } catch (const GroupError& error) {
      EXPECT_EQ(std::string(error.what()), message);
    }
  }
}

TEST(Csv, TellsBlankRowsFromRowsWithText) {
  // Quoting does not make a field count as text: "\" \"" is still blank. A no-break space is not
  // trimmed, so a row holding one is not blank.
  const std::pair<std::string, bool> cases[] = {
      {"", true}, {";;", true}, {" ; \t", true}, {"\" \";", true}, {";a", false}, {"\"\xC2\xA0\"", false},
  };
  for (const auto& [text, blank] : cases) {
    SCOPED_TRACE(text);
    // The empty case is read as a lone line end, because a blank line is a row and the test needs
    // exactly one to ask about.
    const std::vector<TCsvRow> rows = ReadCsvRows(text.empty() ? std::string("\n") : text, ';', true, kFailAt);
    // ASSERT leaves the test here, so rows[0] is not touched when there is no row.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(IsBlankCsvRow(rows[0]), blank);
  }
}

TEST(Csv, QuotesOnlyWhatCsvNeedsQuoted) {
  // Whether a separator forces quotes depends on the one in use: "Smith, Jr" is quoted for a comma
  // and left plain for a semicolon. Line ends are kept as they are inside the quotes, and an empty
  // field stays empty.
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
      {"cr\ronly", ';', "\"cr\ronly\""},
  };
  for (const auto& [text, separator, field] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(CsvField(text, separator), field);
  }
}

// What CsvField writes, ReadCsvRows reads back as it was (a line end inside
// a field as LF, the one line end a read field holds).
TEST(Csv, ReadsBackWhatItQuotes) {
  // The line end here is a bare LF, because CR LF would be read back as LF and the comparison
  // would fail. The field of two quotes is the densest case: doubling gives four and the enclosing
  // pair makes six.
  const std::vector<std::string> fields = {"Иванов", "",       "Smith, Jr",  "a;b", "say \"hi\"",
                                           " lead",  "trail ", "two\nlines", "\"",  "\"\""};
  for (const char separator : {';', ',', '\t'}) {
    SCOPED_TRACE(separator);
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i)
      line += (i == 0 ? "" : std::string(1, separator)) + CsvField(fields[i], separator);
    const std::vector<TCsvRow> rows = ReadCsvRows(line + "\r\n", separator, true, kFailAt);
    // One field spans two lines, so a single row also shows that its quoted line end did not split
    // the record.
    ASSERT_EQ(rows.size(), 1u);
    std::vector<std::string> read;
    for (const TCsvField& field : rows[0].Fields) read.push_back(field.Text);
    EXPECT_EQ(read, fields);
  }
}

}  // namespace
