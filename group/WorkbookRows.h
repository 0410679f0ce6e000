#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "group/Workbook.h"

// What every reader of a workbook shares, whichever archive and XML library
// it reads with (quest-cli's, the teacher's page's): the bounds a hostile
// file is held to, the rows built within them and the sheet's choice, so
// that both refuse the same files with the same words.

// Bounds that no class list comes near, and that keep a hostile file's
// memory and time to those of a roster of 64 MiB.
inline constexpr std::uint64_t kWorkbookLargestPart = 64 << 20;       // one XML part, inflated
inline constexpr std::uint64_t kWorkbookLargestInflated = 160 << 20;  // all the parts read, inflated
inline constexpr std::int64_t kWorkbookMostEntries = 10000;           // a workbook of a thousand sheets has about 2,000
inline constexpr std::size_t kWorkbookMostStrings = 1 << 20;          // shared strings
inline constexpr std::size_t kWorkbookLongestCell =
    64 * 1024;  // bytes of one cell's text (Excel's limit is 32,767 characters)
inline constexpr std::size_t kWorkbookMostRows = 1 << 20;   // a sheet's rows, Excel's limit
inline constexpr std::size_t kWorkbookMostColumns = 16384;  // a row's cells, Excel's limit
inline constexpr std::size_t kWorkbookMostCells = 4 << 20;  // cells taken from a sheet, empty ones between included

// The code of a built-in number format (.xlsx styles name them by number
// alone), empty for a number that is none: a short date as in Russia, where
// the teachers are.
std::string_view BuiltInNumberFormat(std::size_t id);

// A cell's text grown piece by piece; failure set past its bound.
void AppendCellText(std::string& cell, std::string_view text, std::string& failure);

// The rows of a sheet as they are read, with the bounds on their count.
struct TWorkbookRowsBuilder {
  std::vector<TWorkbookRow> Rows{};
  std::size_t Cells = 0;
  std::size_t Bytes = 0;  // of the cells' texts: one long shared string may fill many cells

  // A cell at a column from 0 in row number (from 1): cells before it that
  // were not there are empty. Sets failure when a bound is passed.
  void Put(std::size_t number, std::size_t column, std::string text, std::string& failure);
};

// The sheet asked for: by its name, else by its number from 1; the first
// when none is. Throws GroupUsageError naming the file when there is none.
std::size_t ChooseWorkbookSheet(const std::vector<std::string>& names, const std::string& sheet,
                                const std::string& name);
