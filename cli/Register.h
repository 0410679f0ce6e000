#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The register of a batch: one row per sheet issued, in roster order, as a
// CSV file that a spreadsheet opens (UTF-8 with a byte-order mark so that
// spreadsheets read it as UTF-8, commas, CR LF, fields quoted as RFC 4180
// says). Every row carries the fingerprint of the reference files, so the
// register alone tells which files a later check needs.

inline constexpr const char* kRegisterFileName = "register.csv";

struct TRegisterRow {
  std::size_t LineNumber = 0;  // the surname's line in the roster
  std::string SurnameUtf8;
  std::string TaskCode;        // as printed on the sheet
  std::string FileName;        // the sheet's name in the output folder, UTF-8
  std::vector<std::string> ExtrasUtf8{};  // the roster's further columns
};

// A field as CSV holds it: quoted, with its quotes doubled, when it holds a
// comma, a quote, a line end or blanks at either end.
std::string CsvField(std::string_view text);

// The whole register file: byte-order mark, header, rows; the roster's
// further columns, named by extras, follow the fixed ones.
std::string RegisterText(const std::vector<TRegisterRow>& rows, const std::string& fingerprint,
                         const std::vector<std::string>& extras = {});
