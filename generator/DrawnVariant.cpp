#include "generator/DrawnVariant.h"

#include <tuple>

namespace {

auto Values(const TDrawnVariant& v) {
  return std::tie(v.LvCoords, v.LvConsumerIdx, v.HvDraws, v.HvConsumerIdx, v.VoltageDeviation2,
                  v.VoltageDeviation1, v.CityIdx, v.HouseTypeIdx, v.HouseCount, v.ShortCircuitPower,
                  v.SoilResistivity, v.DevelopmentProspect, v.SubstationLetter1, v.SubstationLetter2);
}

}  // namespace

bool SameVariant(const TDrawnVariant& a, const TDrawnVariant& b) { return Values(a) == Values(b); }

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

TDrawnVariant DrawnVariantOf(std::int32_t seed) {
  double state = 0.0;
  TSineCosineGenerator generator(state);
  TDrawnVariant variant;
  DrawSeed(generator, seed, variant);
  return variant;
}
