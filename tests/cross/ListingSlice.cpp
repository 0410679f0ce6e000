// The survey's listing of a slice of seeds, drawn one seed at a time by the
// default definition, for a build whose own survey cannot run (WebAssembly
// without threads): tests/cross/wasm.sh holds it to quest-cli survey's.
// Usage: listing_slice FROM TO
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "generator/DrawnVariant.h"
#include "survey/SurveyListing.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: listing_slice FROM TO\n", stderr);
    return 2;
  }
  const long from = std::strtol(argv[1], nullptr, 10);
  const long to = std::strtol(argv[2], nullptr, 10);
  std::string listing = ListingHeader();
  for (long seed = from; seed <= to; ++seed) {
    AppendListingLine(listing, static_cast<std::int32_t>(seed), DrawnVariantOf(static_cast<std::int32_t>(seed)));
  }
  return std::fwrite(listing.data(), 1, listing.size(), stdout) == listing.size() && std::fflush(stdout) == 0 ? 0 : 1;
}
