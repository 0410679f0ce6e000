#pragma once

#include "shell/state/ProgramState.h"

// Writes the 51-line task sheet from the program state into SheetFile.
// Raises IoError at the first failed write and writes nothing after it.
void WriteTaskSheet(TProgramState& state);
