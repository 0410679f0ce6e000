/*
 * Translates roundings to names and back; the lookup compares with RoundingName's own results, so
 * both directions share one spelling, and the match is exact, including case.
 */
#include "generator/Rounding.h"

std::string_view RoundingName(TRounding rounding) {
  switch (rounding) {
    case TRounding::Amd: return "amd";
    case TRounding::Intel: return "intel";
    case TRounding::Processor: return "x87";
  }
  return "?";
}

std::optional<TRounding> RoundingNamed(std::string_view name) {
  for (TRounding r : {TRounding::Amd, TRounding::Intel, TRounding::Processor}) {
    if (name != RoundingName(r)) continue;
    if (r == TRounding::Processor && !kHasX87Unit) return std::nullopt;
    return r;
  }
  return std::nullopt;
}
