#include "generator/IntelCorrections.h"

// A build without the Intel table: linked in place of IntelCorrections.cpp,
// it keeps that table's 95,000 values out of the program.
const TSineCosineCorrections* IntelCorrections() { return nullptr; }
