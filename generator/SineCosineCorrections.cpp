#include "generator/SineCosineCorrections.h"

#include <algorithm>
#include <array>
#include <bit>
#include <stdexcept>

#include "generator/BitCast.h"

namespace {

// A bitmap of 2^20 bits (128 KiB) per table, indexed by a hash of the
// argument: a clear bit says at once that the table holds nothing for it.
// With some 30,000 arguments in a table, 3 % of the others still go on to the
// search; with some 95,000, 9 %.
constexpr int kFilterBits = 20;

constexpr std::uint32_t FilterIndex(std::uint64_t argument) {
  return static_cast<std::uint32_t>((argument * 0x9E3779B97F4A7C15u) >> (64 - kFilterBits));
}

using TFilter = std::array<std::uint64_t, (std::size_t{1} << kFilterBits) / 64>;

template <std::size_t N>
constexpr TFilter MakeFilter(const std::uint64_t (&arguments)[N]) {
  TFilter filter{};
  for (const std::uint64_t a : arguments) {
    const std::uint32_t i = FilterIndex(a);
    filter[i / 64] |= std::uint64_t{1} << (i % 64);
  }
  return filter;
}

// Sorted by argument, a sine before a cosine of the same argument, and every
// step one of "S+", "S-", "C+", "C-".
template <std::size_t N, std::size_t M>
constexpr bool WellFormed(const std::uint64_t (&arguments)[N], const char (&steps)[M]) {
  if (M != 2 * N + 1) return false;
  for (std::size_t i = 0; i < N; ++i) {
    const char f = steps[2 * i];
    const char way = steps[2 * i + 1];
    if ((f != 'S' && f != 'C') || (way != '+' && way != '-')) return false;
    if (i == 0) continue;
    if (arguments[i - 1] > arguments[i]) return false;
    if (arguments[i - 1] == arguments[i] && !(steps[2 * i - 2] == 'S' && f == 'C')) return false;
  }
  return true;
}

namespace amd {
#include "generator/corrections/amd-family26.inc"
static_assert(WellFormed(kArguments, kSteps), "the AMD table must be sorted and well formed");
constexpr TFilter kFilter = MakeFilter(kArguments);
}  // namespace amd

namespace intel {
#include "generator/corrections/intel-family6-model167.inc"
static_assert(WellFormed(kArguments, kSteps), "the Intel table must be sorted and well formed");
constexpr TFilter kFilter = MakeFilter(kArguments);
}  // namespace intel

const TSineCosineCorrections kAmd(amd::kArguments, {amd::kSteps, sizeof amd::kSteps - 1}, amd::kFilter.data(),
                                  "AMD family 26");
const TSineCosineCorrections kIntel(intel::kArguments, {intel::kSteps, sizeof intel::kSteps - 1},
                                    intel::kFilter.data(), "Intel family 6, model 167");

}  // namespace

TExtended Corrected(const TExtended& rule, const TSineCosineCorrection& correction) {
  return correction.Up ? ExtendedNextUp(rule) : ExtendedNextDown(rule);
}

TSineCosineCorrection TSineCosineCorrections::At(std::size_t i) const {
  return {Arguments[i], Steps[2 * i] == 'S' ? TTrigFunction::Sine : TTrigFunction::Cosine, Steps[2 * i + 1] == '+'};
}

TSineCosineCorrections::TRange TSineCosineCorrections::Of(double argument) const {
  const auto bits = BitCast<std::uint64_t>(argument);
  const std::uint32_t i = FilterIndex(bits);
  if ((Filter[i / 64] & (std::uint64_t{1} << (i % 64))) == 0) return {};
  const auto [first, last] = std::equal_range(Arguments.begin(), Arguments.end(), bits);
  return {static_cast<std::size_t>(first - Arguments.begin()), static_cast<std::size_t>(last - Arguments.begin())};
}

const TSineCosineCorrections& SineCosineCorrections(TRounding family) {
  switch (family) {
    case TRounding::Amd: return kAmd;
    case TRounding::Intel: return kIntel;
    case TRounding::Processor: break;
  }
  throw std::invalid_argument("the processor's own unit has no correction table");
}
