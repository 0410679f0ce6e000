#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/Csv.h"
#include "generator/Rounding.h"
#include "shell/files/FileSystem.h"

// The register of a batch: one row per sheet issued, in roster order, as a
// CSV file that a spreadsheet opens as it is: UTF-8 with a byte-order mark
// (so spreadsheets read it as UTF-8), ',' between fields unless the teacher
// asks for another (';' for Excel with a Russian locale) or a previous
// register has its own, CR LF, fields quoted as RFC 4180 says. Its bytes
// never depend on the locale: the first row names the columns with the same
// names in every language (a register of an earlier version may name them
// in Russian, and is read all the same). The first, "№", is the number in the
// sheet's file name, the student's place in the list; then always the roster
// line (the row a spreadsheet shows), the surname, the code and the file. A
// register written before places were kept has no "№": its sheets are
// numbered by the roster line, and a reissue keeps them so. A register whose
// sheets were not all drawn with the default rounding has "FSIN/FCOS" after
// the file, naming each row's rounding ("amd", "intel"). Both names are the
// same in every language, since a register written in one is read in another.
// The fingerprint of the reference files is not in it: it lives once, in
// the sidecar file beside it, so that the register stays a plain table.

inline constexpr const char* kRegisterFileName = "register.csv";

// A code a batch gives: 1 to 7 decimal digits, so the window never cuts it.
bool IsBatchCode(std::string_view code);
inline constexpr const char* kRoundingColumnName = "FSIN/FCOS";
inline constexpr const char* kPlaceColumnName = "№";
// A roster's own column "№" (its spreadsheet's numbering), as the register
// heads it beside its own "№", the sheet's number.
inline constexpr const char* kRosterPlaceColumnName = "№ в списке";

// What the number in a sheet file's name counts: the students of the list
// (01, 02, ... whatever rows a header or blank lines take), or, in a folder
// an earlier version issued, the roster's lines.
enum class TSheetNumbering { ByPlace, ByLine };

// The sidecar: what `sha256sum massiv1.txt massiv2.txt massiv3.txt gorod.txt`
// printed in the data folder, so `sha256sum -c` there checks the files, and
// its own SHA-256 is the fingerprint.
inline constexpr const char* kReferenceListingFileName = "reference-files.sha256";

struct TRegisterRow {
  std::size_t LineNumber = 0;  // the surname's line in the roster (the row a spreadsheet shows)
  std::string SurnameUtf8;
  std::string TaskCode;                   // as printed on the sheet
  std::string FileName;                   // the sheet's name in the output folder, UTF-8
  std::vector<std::string> ExtrasUtf8{};  // the roster's further columns
  TRounding Rounding = kDefaultRounding;  // the FSIN and FCOS its sheet was drawn with
  std::size_t FileLine = 0;               // read back: where the row stands in the register file
  std::size_t Place = 0;                  // the sheet file's number: the place in the list, or the line ByLine
};

// A register as read back, whatever a spreadsheet did to it on saving:
// UTF-8 with or without a byte-order mark, or Windows-1251 (Excel's "CSV"
// in a Russian Windows), any of the three separators, rows in any order,
// columns added at the end.
struct TRegister {
  char Separator = ',';
  TSheetNumbering Numbering = TSheetNumbering::ByPlace;  // ByLine without a column "№"
  std::vector<std::string> Extras;                       // names of the roster's columns after the fixed ones
  std::vector<TRegisterRow> Rows;
  // Filled by ParseRegister: each code's place in Rows, so that checking a
  // group's sheets against it costs one look-up a sheet, not a search.
  std::unordered_map<std::string, std::size_t> RowOfCode;
};

// The register's row of a code, none when it holds no such code: by the index
// when it covers the rows, else (a register put together in memory) by a
// search.
const TRegisterRow* RegisterRowOfCode(const TRegister& reg, const std::string& code);

// The whole register file: byte-order mark, header, rows; the roster's
// further columns, named by extras, follow the fixed ones. ByLine writes no
// column "№", so that the folder stays numbered by line.
std::string RegisterText(const std::vector<TRegisterRow>& rows, const std::vector<std::string>& extras, char separator,
                         TSheetNumbering numbering);

// Reads a register and checks every row, so that a register edited by hand
// is refused with the line at fault rather than acted on: a line number, a
// surname that Windows-1251 can hold, a code of 1 to 7 digits, a file name
// in the register's folder that starts with the row's number ("№", else the
// line); no code,
// file or line and surname twice. Throws GroupError naming the file and line.
TRegister ParseRegister(std::string_view bytes, const std::string& name);
TRegister ReadRegister(const std::filesystem::path& path, TFileSystem& files = SystemFileSystem());
