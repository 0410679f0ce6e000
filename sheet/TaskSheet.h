#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "shell/state/ProgramState.h"

// Writes the 51-line task sheet from the program state into SheetFile.
// Raises IoError at the first failed write and writes nothing after it.
void WriteTaskSheet(TProgramState& state);

// Where the sheet prints one of the program state's texts: the line, numbered
// from 1, and the fixed text before the value on it, in Windows-1251. Taken
// from the same table the writer writes, so that a program reading a sheet
// back finds the surname and the code where they are.
struct TSheetTextPlace {
  std::size_t Line = 0;
  std::string Prefix;
};
TSheetTextPlace SurnamePlace();
TSheetTextPlace TaskCodePlace();

// Where the sheet prints a network's coordinates, one place per row (X,
// then Y): the line, the fixed text before the cells (Windows-1251), and how
// many cells the row holds. From the same table, for the same reason.
struct TSheetCellsPlace {
  std::size_t Line = 0;
  std::string Prefix;
  std::size_t Cells = 0;
};
std::vector<TSheetCellsPlace> LvCoordsPlaces();
std::vector<TSheetCellsPlace> HvCoordsPlaces();
