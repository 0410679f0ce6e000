#pragma once

#include <cstddef>
#include <string>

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
