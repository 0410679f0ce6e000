#pragma once

// The three standard streams at the edges of the process.

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, before
// any other file is opened: otherwise a sheet could get descriptor 1 and
// receive what is printed.
void OpenStandardDescriptors();

// As coreutils does in every tool: at exit, standard output is closed and a
// failure to write it (a full disk, /dev/full) ends in a message and exit
// code 1 instead of a silent success. Register once with std::atexit.
void CloseStandardOutput();
