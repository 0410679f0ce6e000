#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "group/PlanPicture.h"
#include "shell/files/FileSystem.h"

// The PDF of sheets: one A4 page per sheet, the sheet's lines as they stand
// in a monospace font with Cyrillic letters, the text selectable, and below
// them the plan of the two networks. It lays out pages and writes the file;
// which files are sheets, and what their lines hold, is decided before.
//
// The page, in points (1/72 inch) from its top-left corner:
// - A4 portrait, 595.276 by 841.890 (210 by 297 mm).
// - The sheet's text in DejaVu Sans Mono of 9 points, from x = 50; the
//   baseline of line n at y = 45 + 10 (n - 1), so line 51 at 545. A sheet
//   wider than 95 characters is set narrower, one longer than 51 lines
//   smaller, to fit.
// - Below it the two plans, where group/PlanPicture.h puts them.

inline constexpr double kPageWidth = 595.276;
inline constexpr double kPageHeight = 841.890;

// One page: a sheet's lines in UTF-8, and its plan when it could be read.
// Control characters in a line are set as \xNN, as verify shows them.
struct TSheetPage {
  std::vector<std::string> LinesUtf8;
  TSheetPlan Plan;  // no networks: the page has no plan
};

// The lines of a sheet file's bytes in UTF-8: Windows-1251 converted (utf8
// false) or UTF-8 kept (true; a byte-order mark dropped, and each byte that
// is not part of a well-formed sequence replaced by U+FFFD).
std::vector<std::string> PageLines(const std::string& bytes, bool utf8);

// Writes the pages to target through a temporary file beside it, renamed into
// place when complete; without force an existing target is kept and the
// writing fails. Throws GroupError naming the file and the cause, or the font
// when DejaVu Sans Mono is not installed; Interruption, with the temporary
// file removed, when a signal is noted before a page or at the end.
void WriteSheetsPdf(const std::vector<TSheetPage>& pages, const std::filesystem::path& target, bool force,
                    TFileSystem& files = SystemFileSystem());
