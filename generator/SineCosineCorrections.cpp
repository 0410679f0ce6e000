#include "generator/SineCosineCorrections.h"

#include <algorithm>
#include <array>
#include <bit>

namespace {

// kCorrections: argument bits, function, sign and biased exponent, significand.
#include "generator/SineCosineCorrections.inc"

constexpr bool IsSorted() {
  for (std::size_t i = 1; i < kCorrections.size(); ++i) {
    const auto& a = kCorrections[i - 1];
    const auto& b = kCorrections[i];
    if (a.Argument > b.Argument || (a.Argument == b.Argument && a.Function >= b.Function))
      return false;
  }
  return true;
}
static_assert(IsSorted(), "the correction table must be sorted by argument, then function");

// Orders entries and argument bits by the argument alone.
struct TByArgument {
  bool operator()(const TSineCosineCorrection& c, std::uint64_t a) const { return c.Argument < a; }
  bool operator()(std::uint64_t a, const TSineCosineCorrection& c) const { return a < c.Argument; }
};

// A bitmap of 2^20 bits (128 KiB) indexed by a hash of the argument: a clear
// bit says at once that the table holds nothing for it. With some 30,000
// arguments in the table, 3 % of the others still go on to the search.
constexpr int kFilterBits = 20;

constexpr std::uint32_t FilterIndex(std::uint64_t argument) {
  return static_cast<std::uint32_t>((argument * 0x9E3779B97F4A7C15u) >> (64 - kFilterBits));
}

using TFilter = std::array<std::uint64_t, (std::size_t{1} << kFilterBits) / 64>;

constexpr TFilter MakeFilter() {
  TFilter filter{};
  for (const auto& c : kCorrections) {
    const std::uint32_t i = FilterIndex(c.Argument);
    filter[i / 64] |= std::uint64_t{1} << (i % 64);
  }
  return filter;
}

constexpr TFilter kFilter = MakeFilter();

}  // namespace

std::span<const TSineCosineCorrection> SineCosineCorrections() { return kCorrections; }

std::span<const TSineCosineCorrection> SineCosineCorrectionsOf(double argument) {
  const auto bits = std::bit_cast<std::uint64_t>(argument);
  const std::uint32_t i = FilterIndex(bits);
  if ((kFilter[i / 64] & (std::uint64_t{1} << (i % 64))) == 0) return {};
  const auto [first, last] = std::equal_range(
      kCorrections.begin(), kCorrections.end(), bits, TByArgument{});
  return {first, last};
}
