#pragma once

// The file kinds and modes of a status, from <sys/stat.h> on every platform.
// The MinGW C library knows folders, regular files, character devices and
// FIFOs; a status from the Windows seam never describes a socket or a
// symbolic link, so there those tests are false.
#include <sys/stat.h>
#include <sys/types.h>

#ifndef S_ISSOCK
#define S_ISSOCK(mode) 0
#endif
#ifndef S_ISLNK
#define S_ISLNK(mode) 0
#endif
