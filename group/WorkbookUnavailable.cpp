#include "common/Wording.h"
#include "group/Workbook.h"

// A build without the archive and XML libraries (the core alone, the page)
// reads no workbook, and says what to do instead.
std::vector<TWorkbookRow> ReadWorkbookRows(std::string_view bytes, const std::string& name, const std::string&) {
  if (SpreadsheetKind(bytes) == TSpreadsheetKind::Ole2) RefuseOle2(bytes, name);
  RefuseSpreadsheet(name, Format(_("a workbook, which this build does not read; %s"), WorkbookWayForward()));
}
