// A variant's time in software where Google Benchmark is not at hand
// (WebAssembly under node or in a browser, say): draws the variants of COUNT
// seeds one after another from FROM, as a sheet draws one (TPortableGenerator)
// and as the survey draws them (two at a time, TPortableLanes), and prints
// the mean time of a variant of each, with a hash of what was drawn so that
// builds for different targets can be compared.
// Usage: variant_clock [FROM [COUNT]]
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "generator/DrawnVariant.h"
#include "generator/PortableGenerator.h"

namespace {

template <class TDraw>
void Clock(const char* what, std::int32_t from, std::int32_t count, TDraw draw) {
  std::uint64_t hash = 0;
  const auto start = std::chrono::steady_clock::now();
  for (std::int32_t i = 0; i < count; i += 2) hash ^= draw(from + i);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%-22s %7.2f us a variant (%d seeds, hash %016llx)\n", what, seconds * 1e6 / count, count,
              static_cast<unsigned long long>(hash));
}

}  // namespace

int main(int argc, char** argv) {
  const std::int32_t from = argc > 1 ? static_cast<std::int32_t>(std::atol(argv[1])) : 0;
  const std::int32_t count = argc > 2 ? static_cast<std::int32_t>(std::atol(argv[2])) & ~1 : 20000;
  double state = 0;
  TPortableGenerator generator(state);
  TDrawnVariant variants[2];
  // Untimed first: a WebAssembly engine compiles the module again, for
  // speed, once it has run a while, and the first figure would include that.
  for (std::int32_t seed = from; seed < from + 20000; ++seed) DrawSeed(generator, seed, variants[0]);
  Clock("one seed at a time", from, count, [&](std::int32_t seed) {
    DrawSeed(generator, seed, variants[0]);
    DrawSeed(generator, seed + 1, variants[1]);
    return VariantHash(variants[0]) * 3 + VariantHash(variants[1]);
  });
  TPortableLanes<2> lanes;
  Clock("two seeds at once", from, count, [&](std::int32_t seed) {
    const std::int32_t seeds[2] = {seed, seed + 1};
    TDrawnVariant* const into[2] = {&variants[0], &variants[1]};
    DrawSeedsInLanes(lanes, seeds, into);
    return VariantHash(variants[0]) * 3 + VariantHash(variants[1]);
  });
}
