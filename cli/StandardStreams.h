#pragma once

// The three standard streams at the edges of the process; the closed ones
// are opened by OpenStandardDescriptors, shared with the window program.
#include <string>
#include <vector>

#include "shell/files/StandardDescriptors.h"

// The program's arguments in UTF-8, argv[0] first, with the console set to
// show UTF-8 where it has a code page of its own (Windows); elsewhere argv as
// given.
std::vector<std::string> StartConsole(int argc, char** argv);

// As coreutils does in every tool: at exit, standard output is closed and a
// failure to write it (a full disk, /dev/full) ends in a message and exit
// code 1 instead of a silent success. Register once with std::atexit.
void CloseStandardOutput();
