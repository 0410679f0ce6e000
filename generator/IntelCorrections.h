#pragma once

#include "generator/SineCosineCorrections.h"

// The Intel family's correction table, unpacked when first asked for, or
// nullptr in a build that leaves it out. One of IntelCorrections.cpp and
// NoIntelCorrections.cpp defines it: the library holds the first, and a
// program that lists the second among its own sources keeps the table out,
// since the linker then takes nothing from the library for it.
const TSineCosineCorrections* IntelCorrections();
