#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/GroupError.h"

// CSV as spreadsheets write it and RFC 4180 describes it, for the rosters
// that teachers export and the registers that quest-cli writes and teachers
// edit: fields separated by ';', ',' or a tab; a field in quotes may hold
// separators, doubled quotes and line ends; a row ends at a line end outside
// quotes (LF, CR LF or CR). Text stays in whatever encoding it came in: the
// separators and quotes are ASCII in both.

inline constexpr std::string_view kCsvSeparators = ";,\t";

struct TCsvField {
  std::string Text;        // unquoted
  std::size_t Column = 0;  // 1-based character of its line where it starts
};

struct TCsvRow {
  std::size_t Line = 0;    // 1-based line of the text where the row starts, as an editor shows it
  std::size_t Record = 0;  // 1-based row as a spreadsheet shows it: line ends inside quotes do not count
  std::vector<TCsvField> Fields;
};

// Makes the error for a problem at a line and column.
using TCsvFailure = std::function<GroupError(std::size_t line, std::size_t column, const std::string& cause)>;

// Blanks and tabs at either end removed.
std::string_view TrimBlanks(std::string_view text);

// Lines split at LF, CR LF or a lone CR; a last line without an end counts too.
std::vector<std::string_view> SplitLines(std::string_view text);

// The separator that the first row holds most of outside quotes (the row may
// go on over line ends inside quotes); a tab, then ';' on a tie; 0 for a
// single column.
char DetectCsvSeparator(std::string_view text);

// The rows of text; columns count characters, of UTF-8 when utf8, else one
// a byte. A quote left open, a quote inside a field that does not start with
// one, and text after a closing quote are refused through fail.
std::vector<TCsvRow> ReadCsvRows(std::string_view text, char separator, bool utf8, const TCsvFailure& fail);

// True when every field is blank.
bool IsBlankCsvRow(const TCsvRow& row);

// A field as CSV holds it: quoted, with its quotes doubled, when it holds the
// separator, a quote, a line end or blanks at either end.
std::string CsvField(std::string_view text, char separator = ',');
