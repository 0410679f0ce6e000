#pragma once

// The file kinds and modes of a status, as POSIX has them.
#include <sys/stat.h>
#include <sys/types.h>
