#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "generator/DrawSequence.h"
#include "generator/Rounding.h"
#include "shell/state/ProgramState.h"

// TDrawnVariant, the drawn record, is declared with the program state, whose
// variant it is the start of; here are its operations.

// The same variant: every drawn value equal (the redraw counts aside).
bool SameVariant(const TDrawnVariant& a, const TDrawnVariant& b);

// A 64-bit hash of the drawn values: the same variants give the same hash.
std::uint64_t VariantHash(const TDrawnVariant& variant);

// An entry (from 1) of a drawn field, unchecked: the draw sequence's rows
// give the entries, and this is the survey's inner loop.
inline std::int32_t& DrawnEntry(std::int32_t& value, std::int32_t) { return value; }
template <std::size_t N>
std::int32_t& DrawnEntry(TNumberedFrom1<std::int32_t, N>& values, std::int32_t entry) {
  return values.Items[static_cast<std::size_t>(entry - 1)];
}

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
    switch (target) {
#define QUEST_STORE_DRAWN(Target, Drawn, ...) \
  case TDrawTarget::Target: DrawnEntry(Variant->Drawn, entry) = value; return;
      QUEST_VARIANT_FIELDS(QUEST_STORE_DRAWN)
#undef QUEST_STORE_DRAWN
      default: return;
    }
  }

  void Letter(TDrawTarget target, char letter, std::int32_t redraws) {
    Drawn(target, 1, letter);
    (target == TDrawTarget::SubstationLetter1 ? Variant->LetterRedraws1 : Variant->LetterRedraws2) = redraws;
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
