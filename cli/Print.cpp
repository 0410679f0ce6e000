/*
 * Gathers every accepted sheet as a page in memory and writes the PDF only after the last file is
 * read, so Strict can still cancel it.
 */
#include "cli/Print.h"

#include "group/GroupError.h"
#include "group/Utf8.h"
#include "group/SheetCheck.h"
#include "group/Placement.h"
#include "cli/SheetPdf.h"
#include "cli/Translation.h"

TPrintResult PrintSheets(const TPrintRequest& request, TFileSystem& files) {
  // WriteSheetsPdf checks the target again; this early test spares reading the sheets in vain.
  if (!request.Force && Exists(request.Out, files)) {
    throw GroupError(Format(_("%s: already exists (--force replaces it)"), ShownPath(request.Out).c_str()));
  }
  TPrintResult result;
  std::vector<TSheetPage> pages;
  for (const std::filesystem::path& sheet : request.Sheets) {
    const TSheetFile file = ReadSheetFile(sheet, files);
    if (!file.IsSheet) {
      result.Notices.push_back({true, ShownPath(sheet) + ": " + file.Cause});
      result.AnyRefused = true;
      continue;
    }
    TSheetPage page;
    page.LinesUtf8 = PageLines(file.Bytes, file.Encoding != TSheetEncoding::Windows1251);
    page.Plan = ReadSheetPlan(page.LinesUtf8);
    // Only a warning: the page is still added, and DrawPage draws no plan for an empty Networks.
    if (page.Plan.Networks.empty()) {
      result.Notices.push_back({false, Format(_("%s: line %zu: %s; its page has no plan"), ShownPath(sheet).c_str(),
                                              page.Plan.ProblemLine, page.Plan.Problem.c_str())});
    }
    pages.push_back(std::move(page));
  }
  // With one of three files refused, Strict returns zero pages; otherwise two are written.
  if (pages.empty() || (request.Strict && result.AnyRefused)) return result;
  WriteSheetsPdf(pages, request.Out, request.Force, files);
  result.Pages = pages.size();
  return result;
}
