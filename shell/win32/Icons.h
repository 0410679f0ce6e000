#pragma once

#include <windows.h>

// The window's own icon (its title bar) and the program's (the taskbar and
// Alt+Tab): the Qt window's pictures, made into icons at run time.
HICON WindowIcon();
HICON ProgramIcon();
