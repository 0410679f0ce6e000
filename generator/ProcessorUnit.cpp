/*
 * Computes one argument's sine and cosine on the x87 unit as TExtended values, and separately
 * builds a processor description from the system's text.
 */
#include "generator/ProcessorUnit.h"

#include <cstring>
#include <fstream>
#include <map>

#include "generator/X87.h"

namespace {

// An x87 long double keeps its significand in the first 8 bytes and sign with exponent in the next
// 2; the remaining bytes are padding.
TExtended FromProcessor(long double value) {
  TExtended x;
  std::memcpy(&x.Significand, &value, sizeof x.Significand);
  std::memcpy(&x.SignExponent, reinterpret_cast<const char*>(&value) + 8, sizeof x.SignExponent);
  return x;
}

}  // namespace

std::optional<TSineCosine> ProcessorSineCosine(double argument) {
  X87::TControlWordGuard guard;
  TSineCosine result{FromProcessor(X87::Sin(argument)), FromProcessor(X87::Cos(argument))};
  X87::Settle(result);
  return result;
}

std::string ProcessorDescription() {
  // The first processor's fields; every core of a machine is the same model.
  std::ifstream cpuinfo("/proc/cpuinfo");
  std::map<std::string, std::string> fields;
  for (std::string line; std::getline(cpuinfo, line) && !line.empty();) {
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::string key = line.substr(0, colon);
    while (!key.empty() && (key.back() == ' ' || key.back() == '\t')) key.pop_back();
    // "model : 167" gives "167"; a line ending at its colon gives an empty value, because substr
    // would throw beyond the end.
    fields[key] = colon + 2 <= line.size() ? line.substr(colon + 2) : "";
  }
  if (fields.count("vendor_id") == 0) return {};
  return fields["vendor_id"] + " " + fields["model name"] + ", family " + fields["cpu family"] + ", model " +
         fields["model"] + ", stepping " + fields["stepping"];
}
