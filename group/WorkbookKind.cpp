#include "group/Workbook.h"

#include <algorithm>

#include "common/Csv.h"
#include "common/GroupError.h"
#include "common/ShownText.h"
#include "common/Wording.h"

const char* WorkbookWayForward() { return _("open it in Calc or Excel and save it as .xlsx or CSV (UTF-8)"); }

const char* EncryptedWorkbook() {
  return _(
      "an encrypted workbook (a password is set); open it in Calc or Excel, remove the password and save it "
      "as .xlsx or CSV (UTF-8)");
}

void RefuseSpreadsheet(const std::string& name, const std::string& cause) {
  throw GroupUsageError(ShownName(name) + ": " + cause);
}

TSpreadsheetKind SpreadsheetKind(std::string_view bytes) {
  if (bytes.starts_with("PK\x03\x04")) return TSpreadsheetKind::Zip;
  if (bytes.starts_with("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) return TSpreadsheetKind::Ole2;
  return TSpreadsheetKind::NotOne;
}

void RefuseOle2(std::string_view bytes, const std::string& name) {
  // An encrypted Office Open XML workbook is a compound file whose streams
  // are named in UTF-16 in its directory.
  const std::string_view encrypted("E\0n\0c\0r\0y\0p\0t\0i\0o\0n\0I\0n\0f\0o\0", 28);
  if (bytes.find(encrypted) != std::string_view::npos) {
    RefuseSpreadsheet(name, EncryptedWorkbook());
  }
  RefuseSpreadsheet(name,
                    Format(_("an old binary Excel workbook (.xls), which is not read; %s"), WorkbookWayForward()));
}

std::string WorkbookAsCsv(const std::vector<TWorkbookRow>& rows, char separator) {
  std::size_t width = 0;
  for (const TWorkbookRow& row : rows) width = std::max(width, row.Cells.size());
  std::string text;
  std::size_t line = 1;
  for (const TWorkbookRow& row : rows) {
    for (; line < row.Number; ++line) text += '\n';
    for (std::size_t i = 0; i < std::max(row.Cells.size(), &row == &rows.front() ? width : 0); ++i) {
      if (i > 0) text += separator;
      if (i >= row.Cells.size()) continue;
      text += width == 1 ? row.Cells[i] : CsvField(row.Cells[i], separator);
    }
  }
  if (!rows.empty()) text += '\n';
  return text;
}
