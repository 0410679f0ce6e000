/*
 * Draws the variant of a seed and finds which variants are equal. Equality and hash both work on
 * the raw bytes of the drawn values, so equal variants have equal hashes. SameVariantGroups uses
 * the hash to bring candidates together and the full comparison to decide.
 */
#include "generator/DrawnVariant.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "generator/PortableGenerator.h"

namespace {

// Counted from the start of a TDrawnVariant, so the drawn values must lie there first and without
// gaps; whatever follows them plays no part in equality or hash.
constexpr std::size_t kValueBytes = kDrawnValues * sizeof(std::int32_t);

// Every step can be undone, so two different inputs never give the same result.
std::uint64_t Mix(std::uint64_t h) {
  h ^= h >> 30;
  h *= 0xBF58476D1CE4E5B9ULL;
  h ^= h >> 27;
  h *= 0x94D049BB133111EBULL;
  return h ^ (h >> 31);
}

}  // namespace

bool SameVariant(const TDrawnVariant& a, const TDrawnVariant& b) { return std::memcmp(&a, &b, kValueBytes) == 0; }

std::uint64_t VariantHash(const TDrawnVariant& variant) {
  // 35 words into four independent sums, so the multiplications overlap;
  // an odd count of values fills its last word with zeros.
  std::uint64_t words[(kValueBytes + 7) / 8];
  if constexpr (kValueBytes % 8 != 0) words[std::size(words) - 1] = 0;
  std::memcpy(words, &variant, kValueBytes);
  std::uint64_t h[4] = {0x6A09E667F3BCC908ULL, 0xBB67AE8584CAA73BULL, 0x3C6EF372FE94F82BULL, 0xA54FF53A5F1D36F1ULL};
  for (std::size_t i = 0; i < std::size(words); ++i) {
    h[i % 4] = (h[i % 4] ^ words[i]) * 0x9E3779B97F4A7C15ULL;
    // A multiplication carries changes only towards the higher bits; this brings them back down
    // for the next round.
    h[i % 4] ^= h[i % 4] >> 32;
  }
  // Nested rather than simply combined by XOR, so that swapping two sums changes the hash.
  return Mix(h[0] ^ Mix(h[1] ^ Mix(h[2] ^ Mix(h[3]))));
}

namespace {

// Takes a reference because the span points at the caller's value; a copy would be gone on return.
std::span<const std::int32_t> Values(const std::int32_t& value) { return {&value, 1}; }
template <std::size_t N>
std::span<const std::int32_t> Values(const TNumberedFrom1<std::int32_t, N>& values) {
  return values.Items;
}

}  // namespace

// The span points into v and must not outlive it. A target without a row in QUEST_VARIANT_FIELDS
// gives an empty span.
std::span<const std::int32_t> DrawnValues(const TDrawnVariant& v, TDrawTarget target) {
  switch (target) {
#define QUEST_DRAWN_VALUES(Target, Drawn, ...) \
  case TDrawTarget::Target: return Values(v.Drawn);
    QUEST_VARIANT_FIELDS(QUEST_DRAWN_VALUES)
#undef QUEST_DRAWN_VALUES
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

std::vector<std::vector<std::size_t>> SameVariantGroups(const std::vector<TDrawnVariant>& variants) {
  std::vector<std::pair<std::uint64_t, std::size_t>> keyed;
  keyed.reserve(variants.size());
  for (std::size_t i = 0; i < variants.size(); ++i) keyed.emplace_back(VariantHash(variants[i]), i);
  // Orders by hash, then by index, so equal hashes stand together and indices rise within each
  // run.
  std::sort(keyed.begin(), keyed.end());
  std::vector<std::vector<std::size_t>> groups;
  for (std::size_t begin = 0; begin < keyed.size();) {
    std::size_t end = begin + 1;
    while (end < keyed.size() && keyed[end].first == keyed[begin].first) ++end;
    // Different variants may share a hash, so each run is split by real equality; comparing with
    // the first of a class is enough.
    std::vector<std::vector<std::size_t>> classes;
    for (std::size_t i = begin; i < end; ++i) {
      const std::size_t index = keyed[i].second;
      auto same = std::find_if(classes.begin(), classes.end(),
                               [&](const auto& c) { return SameVariant(variants[c.front()], variants[index]); });
      if (same == classes.end()) {
        classes.push_back({index});
      } else {
        same->push_back(index);
      }
    }
    for (auto& c : classes) {
      if (c.size() > 1) groups.push_back(std::move(c));
    }
    begin = end;
  }
  // Puts groups in order of their first index instead of by hash: variants A, B, A, C, B give {0,
  // 2}, {1, 4}, with C left out.
  std::sort(groups.begin(), groups.end());
  return groups;
}
