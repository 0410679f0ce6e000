#pragma once

#include <optional>
#include <string>

#include "generator/EmulatedSineCosine.h"

// This processor's own FSIN and FCOS, at 64-bit precision and rounding to
// nearest, as the x87 generator takes them; none where the build has no
// x87 unit. For comparing the processor with the rounding families only.
std::optional<TSineCosine> ProcessorSineCosine(double argument);

// The processor as the system names it ("GenuineIntel Intel(R) Xeon(R)
// Processor, family 6, model 167, stepping 1"), or empty where it cannot say.
std::string ProcessorDescription();
