#pragma once

// The generator a build draws its variants with: the x87 one where the
// processor has the unit, the portable one, which gives the same bits,
// everywhere else.
#if QUEST_X87
#include "generator/SineCosineGenerator.h"
using TDefaultGenerator = TSineCosineGenerator;
#else
#include "generator/PortableGenerator.h"
using TDefaultGenerator = TPortableGenerator;
#endif
