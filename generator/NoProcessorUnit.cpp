#include "generator/ProcessorUnit.h"

// A processor without the x87 unit has no FSIN and FCOS of its own.
std::optional<TSineCosine> ProcessorSineCosine(double) { return std::nullopt; }

std::string ProcessorDescription() { return {}; }
