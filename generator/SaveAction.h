#pragma once

#include <string>
#include <string_view>

#include "generator/Rounding.h"
#include "generator/TaskCode.h"
#include "shell/state/ProgramState.h"
#include "shell/files/Reporter.h"

// The fixed sequence of draws and loads that fills the variant from State:
// 18 rows, run in order, with the rounding that defines the variants unless
// told otherwise. Raises IoError from a load and stops there; nothing is
// rolled back. The processor's unit where the build has none is a
// std::invalid_argument.
void DrawVariant(TProgramState& state, TRounding rounding = kDefaultRounding);

// The number of rows in the draw sequence.
std::size_t DrawSequenceRows();

// " 5.50000000000000E+0000": a sign place, 15 significant digits and a
// four-digit exponent, 23 characters for every value the draw sequence uses.
std::string ScientificText(double value);

// The Save action without its window: takes the surname and the code (both
// Windows-1251) unchanged, derives the code, seeds the generator and draws the
// variant. An IoError is shown in the error box and abandons the action.
// Returns true when the action ran to its end.
bool RunSaveAction(TProgramState& state, std::string_view surname, std::string_view taskCode, TClock& clock,
                   TReporter& reporter, TRounding rounding = kDefaultRounding);
