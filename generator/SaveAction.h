#pragma once

#include <string_view>

#include "generator/TaskCode.h"
#include "shell/ProgramState.h"
#include "shell/Reporter.h"

// The fixed sequence of draws and loads that fills the variant from State.
// Raises IoError from a load and stops there; nothing is rolled back.
void DrawVariant(TProgramState& state);

// The Save action without its window: takes the surname and the code (both
// Windows-1251), derives the code, seeds the generator and draws the variant.
// An IoError is shown in the error box and abandons the action. Returns true
// when the action ran to its end.
bool RunSaveAction(TProgramState& state, std::string_view surname, std::string_view taskCode,
                   TClock& clock, TReporter& reporter);
