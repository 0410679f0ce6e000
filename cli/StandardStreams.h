#pragma once

// The three standard streams at the edges of the process; the closed ones
// are opened by OpenStandardDescriptors, shared with the window program.
#include "shell/files/StandardDescriptors.h"

// As coreutils does in every tool: at exit, standard output is closed and a
// failure to write it (a full disk, /dev/full) ends in a message and exit
// code 1 instead of a silent success. Register once with std::atexit.
void CloseStandardOutput();
