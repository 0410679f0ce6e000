#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "shell/files/FileSystem.h"
#include "shell/files/Reporter.h"

// Printing sheets: each file is read as verify reads it (Windows-1251 as
// issued, or a copy re-saved as UTF-8), a file that is not a task sheet is
// refused, and the rest become one PDF, a page per sheet in the order
// given. A sheet whose coordinates cannot be read gets its page without the
// plan. Laying out the pages is SheetPdf's.

struct TPrintRequest {
  std::vector<std::filesystem::path> Sheets;
  std::filesystem::path Out;  // the PDF
  bool Force = false;         // replace an existing Out
  bool Strict = false;        // write nothing when a file is refused
};

// Something to tell the user about one file, in the order of the files.
struct TPrintNotice {
  bool Refused = false;  // the file is not in the PDF; otherwise a warning
  std::string Text;      // "FILE: cause", UTF-8
};

struct TPrintResult {
  std::size_t Pages = 0;  // 0: no PDF was written
  std::vector<TPrintNotice> Notices;
  bool AnyRefused = false;
};

// Reads the sheets and writes the PDF unless every file was refused, or one
// was and Strict is set. Throws GroupError when the PDF cannot be written or
// Out exists without Force, before reading any sheet; Interruption when a
// signal is noted while the pages are drawn, with nothing left behind.
TPrintResult PrintSheets(const TPrintRequest& request, TFileSystem& files = SystemFileSystem());

// batch --pdf: the batch's sheets into one PDF, replacing it, strictly (a
// sheet that cannot be read back means no PDF); print's notices as warnings.
void WriteBatchPdf(const std::vector<std::filesystem::path>& sheets, const std::filesystem::path& pdf,
                   TReporter& reporter, TFileSystem& files);
