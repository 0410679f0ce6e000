#include "generator/DrawnVariant.h"

#include <cstring>
#include <iterator>

#include "generator/PortableGenerator.h"

namespace {

constexpr std::size_t kValueBytes = kDrawnValues * sizeof(std::int32_t);

std::uint64_t Mix(std::uint64_t h) {
  h ^= h >> 30;
  h *= 0xBF58476D1CE4E5B9ULL;
  h ^= h >> 27;
  h *= 0x94D049BB133111EBULL;
  return h ^ (h >> 31);
}

}  // namespace

bool SameVariant(const TDrawnVariant& a, const TDrawnVariant& b) {
  return std::memcmp(&a, &b, kValueBytes) == 0;
}

std::uint64_t VariantHash(const TDrawnVariant& variant) {
  // 35 words into four independent sums, so the multiplications overlap.
  static_assert(kValueBytes % 8 == 0);
  std::uint64_t words[kValueBytes / 8];
  std::memcpy(words, &variant, kValueBytes);
  std::uint64_t h[4] = {0x6A09E667F3BCC908ULL, 0xBB67AE8584CAA73BULL, 0x3C6EF372FE94F82BULL,
                        0xA54FF53A5F1D36F1ULL};
  for (std::size_t i = 0; i < std::size(words); ++i) {
    h[i % 4] = (h[i % 4] ^ words[i]) * 0x9E3779B97F4A7C15ULL;
    h[i % 4] ^= h[i % 4] >> 32;
  }
  return Mix(h[0] ^ Mix(h[1] ^ Mix(h[2] ^ Mix(h[3]))));
}

std::span<const std::int32_t> DrawnValues(const TDrawnVariant& v, TDrawTarget target) {
  switch (target) {
    case TDrawTarget::LvCoords: return v.LvCoords;
    case TDrawTarget::LvConsumerIdx: return v.LvConsumerIdx;
    case TDrawTarget::HvCoords: return v.HvDraws;
    case TDrawTarget::HvConsumerIdx: return v.HvConsumerIdx;
    case TDrawTarget::VoltageDeviation2: return {&v.VoltageDeviation2, 1};
    case TDrawTarget::VoltageDeviation1: return {&v.VoltageDeviation1, 1};
    case TDrawTarget::CityIdx: return {&v.CityIdx, 1};
    case TDrawTarget::HouseTypeIdx: return {&v.HouseTypeIdx, 1};
    case TDrawTarget::HouseCount: return {&v.HouseCount, 1};
    case TDrawTarget::ShortCircuitPower: return {&v.ShortCircuitPower, 1};
    case TDrawTarget::SoilResistivity: return {&v.SoilResistivity, 1};
    case TDrawTarget::SubstationLetter1: return {&v.SubstationLetter1, 1};
    case TDrawTarget::SubstationLetter2: return {&v.SubstationLetter2, 1};
    case TDrawTarget::DevelopmentProspect: return {&v.DevelopmentProspect, 1};
    default: return {};
  }
}

TDrawnVariant DrawnVariantOf(std::int32_t seed, TRounding family) {
  double state = 0.0;
  TPortableGenerator generator(state, family);
  TDrawnVariant variant;
  DrawSeed(generator, seed, variant);
  return variant;
}
