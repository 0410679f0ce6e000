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

// A bitmap of 2^16 bits indexed by a hash of the argument: a clear bit says
// at once that the table holds nothing for it, which is the common case.
constexpr int kFilterBits = 16;

constexpr std::uint32_t FilterIndex(std::uint64_t argument) {
  return static_cast<std::uint32_t>((argument * 0x9E3779B97F4A7C15u) >> (64 - kFilterBits));
}

constexpr std::array<std::uint64_t, (1u << kFilterBits) / 64> MakeFilter() {
  std::array<std::uint64_t, (1u << kFilterBits) / 64> filter{};
  for (const auto& c : kCorrections) {
    const std::uint32_t i = FilterIndex(c.Argument);
    filter[i / 64] |= std::uint64_t{1} << (i % 64);
  }
  return filter;
}

constexpr auto kFilter = MakeFilter();

}  // namespace

std::span<const TSineCosineCorrection> SineCosineCorrections() { return kCorrections; }

const TExtended* FindSineCosineCorrection(double argument, TTrigFunction function) {
  const auto bits = std::bit_cast<std::uint64_t>(argument);
  const std::uint32_t i = FilterIndex(bits);
  if ((kFilter[i / 64] & (std::uint64_t{1} << (i % 64))) == 0) return nullptr;
  const auto end = kCorrections.end();
  const auto found = std::lower_bound(
      kCorrections.begin(), end, std::pair{bits, function},
      [](const TSineCosineCorrection& c, const std::pair<std::uint64_t, TTrigFunction>& key) {
        return c.Argument < key.first || (c.Argument == key.first && c.Function < key.second);
      });
  if (found == end || found->Argument != bits || found->Function != function) return nullptr;
  return &found->Value;
}
