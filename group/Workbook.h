#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// A spreadsheet file as a teacher gets it from the dean's office or a
// learning platform, read for its cells' texts: an Office Open XML workbook
// (.xlsx) or an OpenDocument spreadsheet (.ods). Only what a cell shows is
// taken: a formula's value as the program that saved the file worked it
// out, a number as written in the file; nothing is evaluated. A hostile file
// is refused within fixed bounds (the sizes of its parts before they are
// inflated, its entries, strings, cells and rows), and its XML may not
// declare a DTD, so that no entity is expanded and no other file is read.

// One row as the sheet numbers it, its cells from the first column on,
// trailing empty cells left out; empty rows are not listed.
struct TWorkbookRow {
  std::size_t Number = 0;  // 1-based
  std::vector<std::string> Cells;
};

// What a file's first bytes say it is, as far as a roster is concerned.
enum class TSpreadsheetKind { NotOne, Zip, Ole2 };
TSpreadsheetKind SpreadsheetKind(std::string_view bytes);

// The rows of a sheet: the first one when sheet is empty, else the one of
// that name, or of that number from 1. Throws GroupUsageError naming the
// file (name) and what is wrong with it.
std::vector<TWorkbookRow> ReadWorkbookRows(std::string_view bytes, const std::string& name,
                                           const std::string& sheet = {});

// Refuses, with what the file is and what to do, a file of that kind that
// is no workbook this reads: an old binary .xls, an encrypted workbook.
[[noreturn]] void RefuseOle2(std::string_view bytes, const std::string& name);

// What to do with a file that is not read: "open it in Calc or Excel and
// save it as .xlsx or CSV (UTF-8)", in the user's language.
const char* WorkbookWayForward();

// That a workbook is encrypted, and what to do.
const char* EncryptedWorkbook();

// Throws GroupUsageError: "name: cause".
[[noreturn]] void RefuseSpreadsheet(const std::string& name, const std::string& cause);

// The rows as a spreadsheet's CSV export would hold them, so that a roster
// or a register saved as a workbook is read by the same rules as its CSV:
// each row on the line of its number (the rows between blank), its fields
// separated by separator and quoted where CSV needs it, the first row as
// wide as the widest so that it names every column. A sheet of one column
// is written as a plain list, its cells as they are.
std::string WorkbookAsCsv(const std::vector<TWorkbookRow>& rows, char separator);

// A number of an .xlsx cell as a spreadsheet shows it with the cell's
// number format (its code, as "General", "00000" or "DD.MM.YYYY"): a whole
// number padded with the zeros the code asks for (a record-book number
// 00123 kept as a number), a date from its serial day, fixed decimals,
// else the number in at most 15 significant digits, as "General" shows it.
// A date or time code is shown as Calc shows it: month and day names in
// English (Excel's default locale) or, under [$-419], in Russian, times of
// day (h:mm, hh:mm:ss, AM/PM), elapsed time ([h]:mm), date and time
// together. date1904: the workbook counts its serial days from 1904-01-01
// (<workbookPr date1904="1"/>, Excel for Mac's old default), not from 1900.
std::string ShownNumber(std::string_view value, std::string_view code, bool date1904 = false);
