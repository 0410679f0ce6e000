#pragma once

#include <string>

// Whether Qt will find a screen. Qt aborts the process when its platform
// cannot connect, so the program asks first and ends cleanly instead.
// On false, reason says why ("DISPLAY is not set", ...).
bool DisplayAvailable(std::string& reason);
