#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "generator/DrawSequence.h"
#include "generator/Rounding.h"

// TDrawnVariant is a variant as the draw sequence draws it for a seed, before
// any reference list or text is looked up: the indices and values as plain
// integers. It needs no reference files, so the whole code space can be
// drawn, compared and counted with it. Two seeds with equal drawn variants
// give the same sheet for the same reference files.
struct TDrawnVariant {
  std::array<std::int32_t, 16> LvCoords{};       // 1..500; 1..8 the X row, 9..16 the Y row
  std::array<std::int32_t, 7> LvConsumerIdx{};   // 0..254
  std::array<std::int32_t, 12> HvDraws{};        // 0..17, the sheet prints d / 2 + 0.5; 1..6 X, 7..12 Y
  std::array<std::int32_t, 25> HvConsumerIdx{};  // 0..336
  std::int32_t VoltageDeviation2 = 0;
  std::int32_t VoltageDeviation1 = 0;
  std::int32_t CityIdx = 0;
  std::int32_t HouseTypeIdx = 0;
  std::int32_t HouseCount = 0;
  std::int32_t ShortCircuitPower = 0;
  std::int32_t SoilResistivity = 0;
  std::int32_t DevelopmentProspect = 0;
  std::int32_t SubstationLetter1 = 0;  // the character code of "A".."D"
  std::int32_t SubstationLetter2 = 0;
  // Not part of the variant: how many letter draws were discarded (a draw of
  // 0) before each letter was accepted.
  std::int32_t LetterRedraws1 = 0;
  std::int32_t LetterRedraws2 = 0;
};

// The drawn values lie together at the start of the record, 70 integers
// without padding, so that comparing and hashing a variant runs over one
// block of memory.
inline constexpr std::size_t kDrawnValues = 16 + 7 + 12 + 25 + 8 + 2;
static_assert(offsetof(TDrawnVariant, LetterRedraws1) == kDrawnValues * sizeof(std::int32_t));

// The same variant: every drawn value equal (the redraw counts aside).
bool SameVariant(const TDrawnVariant& a, const TDrawnVariant& b);

// A 64-bit hash of the drawn values: the same variants give the same hash.
std::uint64_t VariantHash(const TDrawnVariant& variant);

// The values a draw row left in the variant, in entry order; a letter as its
// character code.
std::span<const std::int32_t> DrawnValues(const TDrawnVariant& variant, TDrawTarget target);

// The survey's end of the draw sequence: every drawn integer into its field,
// loads skipped (the lists play no part in the drawn variant).
class TDrawnVariantSink {
 public:
  TDrawnVariantSink() = default;
  explicit TDrawnVariantSink(TDrawnVariant& variant) : Variant(&variant) {}

  void Load(TDrawTarget) {}

  void Drawn(TDrawTarget target, std::int32_t entry, std::int32_t value) {
    const auto i = static_cast<std::size_t>(entry - 1);
    switch (target) {
      case TDrawTarget::LvCoords: Variant->LvCoords[i] = value; return;
      case TDrawTarget::LvConsumerIdx: Variant->LvConsumerIdx[i] = value; return;
      case TDrawTarget::HvCoords: Variant->HvDraws[i] = value; return;
      case TDrawTarget::HvConsumerIdx: Variant->HvConsumerIdx[i] = value; return;
      case TDrawTarget::VoltageDeviation2: Variant->VoltageDeviation2 = value; return;
      case TDrawTarget::VoltageDeviation1: Variant->VoltageDeviation1 = value; return;
      case TDrawTarget::CityIdx: Variant->CityIdx = value; return;
      case TDrawTarget::HouseTypeIdx: Variant->HouseTypeIdx = value; return;
      case TDrawTarget::HouseCount: Variant->HouseCount = value; return;
      case TDrawTarget::ShortCircuitPower: Variant->ShortCircuitPower = value; return;
      case TDrawTarget::SoilResistivity: Variant->SoilResistivity = value; return;
      case TDrawTarget::DevelopmentProspect: Variant->DevelopmentProspect = value; return;
      default: return;
    }
  }

  void Letter(TDrawTarget target, char letter, std::int32_t redraws) {
    if (target == TDrawTarget::SubstationLetter1) {
      Variant->SubstationLetter1 = letter;
      Variant->LetterRedraws1 = redraws;
    } else {
      Variant->SubstationLetter2 = letter;
      Variant->LetterRedraws2 = redraws;
    }
  }

 private:
  TDrawnVariant* Variant = nullptr;
};

// Seeds the generator and draws the seed's variant with it. Any generator
// with SetSeed(seed) and Draw(scale, addOne, coefficients) will do.
template <class TGenerator>
void DrawSeed(TGenerator& generator, std::int32_t seed, TDrawnVariant& variant) {
  generator.SetSeed(seed);
  TDrawnVariantSink sink(variant);
  RunDrawSequence(generator, sink);
}

// Seeds every lane of a lane generator and draws the seeds' variants at once.
template <class TLaneGenerator>
void DrawSeedsInLanes(TLaneGenerator& generator, const std::int32_t (&seeds)[TLaneGenerator::Lanes],
                      TDrawnVariant* const (&variants)[TLaneGenerator::Lanes]) {
  constexpr std::size_t kLanes = TLaneGenerator::Lanes;
  TDrawnVariantSink sinks[kLanes];
  TDrawnVariantSink* pointers[kLanes];
  for (std::size_t lane = 0; lane < kLanes; ++lane) {
    generator.SetSeed(lane, seeds[lane]);
    sinks[lane] = TDrawnVariantSink(*variants[lane]);
    pointers[lane] = &sinks[lane];
  }
  RunDrawSequenceInLanes(generator, pointers);
}

// The seed's variant as the window draws it, with a family's rounding (the
// one that defines the variants unless told otherwise).
TDrawnVariant DrawnVariantOf(std::int32_t seed, TRounding family = kDefaultRounding);

// Seeds whose variants are the same: groups of two or more, each in rising
// order, groups by their first seed. variants[i] belongs to seeds[i].
std::vector<std::vector<std::size_t>> SameVariantGroups(const std::vector<TDrawnVariant>& variants);
