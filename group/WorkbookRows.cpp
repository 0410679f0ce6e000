/*
 * Builds a sheet's rows cell by cell within fixed bounds, picks which sheet to read and maps
 * built-in format numbers to codes. Cell text and row building report trouble through the failure
 * string and leave stopping to the caller, while the sheet's choice throws. Cells must arrive by
 * ascending row, then ascending column.
 */
#include "group/WorkbookRows.h"

#include <charconv>
#include <cstdint>

#include "common/GroupError.h"
#include "common/ShownText.h"
#include "common/Wording.h"

void AppendCellText(std::string& cell, std::string_view text, std::string& failure) {
  if (cell.size() + text.size() > kWorkbookLongestCell) {
    failure = Format(_("a cell of more than %zu bytes, not a roster's"), kWorkbookLongestCell);
    return;
  }
  cell += text;
}

void TWorkbookRowsBuilder::Put(std::size_t number, std::size_t column, std::string text, std::string& failure) {
  if (number == 0 || number > kWorkbookMostRows) {
    failure = Format(_("a row past row %zu"), kWorkbookMostRows);
    return;
  }
  if (column >= kWorkbookMostColumns) {
    failure = Format(_("a cell past column %zu"), kWorkbookMostColumns);
    return;
  }
  // An empty text takes no place, so a row of nothing but empty cells gets no entry and row
  // numbers may skip.
  if (text.empty()) return;
  if (Rows.empty() || Rows.back().Number != number) {
    if (!Rows.empty() && Rows.back().Number > number) {
      failure = _("rows out of order");
      return;
    }
    Rows.push_back({number, {}});
  }
  std::vector<std::string>& cells = Rows.back().Cells;
  // The size is the next free column, so a cell left of the last one is refused as well as a
  // repeated one.
  if (column < cells.size()) {
    failure = _("two cells in one place");
    return;
  }
  // Counts the gap too: with 2 cells held, column 5 adds 4. Checking the total before the resize
  // keeps a far column from allocating past the bound.
  Cells += column + 1 - cells.size();
  if (Cells > kWorkbookMostCells) {
    failure = Format(_("more than %zu cells"), kWorkbookMostCells);
    return;
  }
  Bytes += text.size();
  if (Bytes > kWorkbookLargestPart) {
    failure = Format(_("cells of more than %ju MiB of text, not a roster's"),
                     static_cast<std::uintmax_t>(kWorkbookLargestPart >> 20));
    return;
  }
  cells.resize(column);
  cells.push_back(std::move(text));
}

std::size_t ChooseWorkbookSheet(const std::vector<std::string>& names, const std::string& sheet,
                                const std::string& name) {
  if (names.empty()) {
    RefuseSpreadsheet(name, Format(_("the workbook has no sheets; %s"), WorkbookWayForward()));
  }
  if (sheet.empty()) return 0;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // Names go first, so a sheet named "2" wins over the second sheet.
    if (names[i] == sheet) return i;
  }
  std::size_t number = 0;
  const auto [end, error] = std::from_chars(sheet.data(), sheet.data() + sheet.size(), number);
  // The whole text must be a number: "2x" is refused.
  if (error == std::errc() && end == sheet.data() + sheet.size() && number >= 1 && number <= names.size()) {
    return number - 1;
  }
  std::string all;
  for (std::size_t i = 0; i < names.size() && i < 20; ++i) all += (all.empty() ? "\"" : ", \"") + names[i] + "\"";
  if (names.size() > 20) all += ", ...";
  throw GroupUsageError(Format(_("%s: --sheet %s: the workbook has no such sheet; its %zu sheets are %s"),
                               ShownName(name).c_str(), ShownName(sheet).c_str(), names.size(),
                               ShownName(all).c_str()));
}

std::string_view BuiltInNumberFormat(std::size_t id) {
  switch (id) {
    case 1: return "0";
    case 2: return "0.00";
    case 14: return "dd.mm.yyyy";
    case 15: return "dd.mm.yy";
    case 16: return "dd.mm";
    case 17: return "mm.yy";
    case 18: return "h:mm AM/PM";
    case 19: return "h:mm:ss AM/PM";
    case 20: return "h:mm";
    case 21: return "h:mm:ss";
    case 22: return "dd.mm.yyyy h:mm";
    // TellMinutesFromMonths reads mm beside h or ss as minutes, but as the month in "dd.mm".
    case 45: return "mm:ss";
    case 46: return "[h]:mm:ss";
    case 47: return "mm:ss.0";
    case 49: return "@";
    default: return {};
  }
}
