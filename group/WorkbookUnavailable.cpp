#include "common/Wording.h"
#include "group/Workbook.h"

// A build without the archive and XML libraries (the core alone, the page)
// reads no workbook, and says what to do instead.
std::vector<TWorkbookRow> ReadWorkbookRows(std::string_view bytes, const std::string& name, const std::string&) {
  if (SpreadsheetKind(bytes) == TSpreadsheetKind::Ole2) RefuseOle2(bytes, name);
  RefuseSpreadsheet(name, _("a workbook (.xlsx, .ods), which quest-cli reads but this build does not; open it in Calc "
                            "or Excel and save it as CSV (UTF-8)"));
}
