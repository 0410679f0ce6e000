#include "cli/Print.h"
#include "common/GroupError.h"
#include "cli/Translation.h"

void WriteBatchPdf(const std::vector<std::filesystem::path>& sheets, const std::filesystem::path& pdf,
                   TReporter& reporter, TFileSystem& files) {
  TPrintRequest print;
  print.Sheets = sheets;
  print.Out = pdf;
  print.Force = true;
  print.Strict = true;
  const TPrintResult printed = PrintSheets(print, files);
  for (const TPrintNotice& notice : printed.Notices) reporter.Warning(notice.Text);
  if (printed.Pages != sheets.size()) throw GroupError(Format(_("%s: a sheet could not be read back"), pdf.c_str()));
}
