// The correction table: each value one unit in the last place from the
// rule (the README says so), and found for its argument, and nothing found
// for an argument the table does not hold.
#include "generator/SineCosineCorrections.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "generator/EmulatedSineCosine.h"

namespace {

// How many 64-bit values lie from a to b, for two of the same sign.
std::uint64_t UnitsApart(const TExtended& a, const TExtended& b) {
  // Within one sign, (exponent, significand without its leading bit) counts
  // the values in order.
  const auto order = [](const TExtended& x) {
    return (static_cast<unsigned __int128>(x.SignExponent & 0x7FFFu) << 63) |
           (x.Significand & ~(std::uint64_t{1} << 63));
  };
  if ((a.SignExponent & 0x8000) != (b.SignExponent & 0x8000)) return UINT64_MAX;
  const unsigned __int128 apart = order(a) > order(b) ? order(a) - order(b) : order(b) - order(a);
  return apart > UINT64_MAX ? UINT64_MAX : static_cast<std::uint64_t>(apart);
}

TEST(SineCosineCorrections, EachIsOneUnitFromTheRuleAndIsUsed) {
  ASSERT_FALSE(SineCosineCorrections().empty());
  for (const TSineCosineCorrection& c : SineCosineCorrections()) {
    const double argument = std::bit_cast<double>(c.Argument);
    SCOPED_TRACE(testing::Message() << std::hexfloat << argument);
    const TSineCosine rule = ReducedSineCosine(argument);
    const TSineCosine emulated = EmulatedSineCosine(argument);
    const bool sine = c.Function == TTrigFunction::Sine;
    const TExtended ruled = sine ? rule.Sine : rule.Cosine;
    EXPECT_EQ(sine ? emulated.Sine : emulated.Cosine, c.Value);
    const std::uint64_t apart = UnitsApart(ruled, c.Value);
    EXPECT_EQ(apart, 1u);
  }
}

TEST(SineCosineCorrections, AreFoundForTheirArgumentOnly) {
  const auto table = SineCosineCorrections();
  const auto holds = [&](std::uint64_t bits) {
    return std::any_of(table.begin(), table.end(),
                       [&](const TSineCosineCorrection& c) { return c.Argument == bits; });
  };
  std::size_t checked = 0;
  for (std::size_t i = 0; i < table.size(); i += 37) {
    const TSineCosineCorrection& c = table[i];
    const double argument = std::bit_cast<double>(c.Argument);
    SCOPED_TRACE(testing::Message() << std::hexfloat << argument);
    const auto found = SineCosineCorrectionsOf(argument);
    EXPECT_TRUE(std::any_of(found.begin(), found.end(), [&](const TSineCosineCorrection& f) {
      return f.Function == c.Function && f.Value == c.Value;
    }));
    for (const TSineCosineCorrection& f : found) EXPECT_EQ(f.Argument, c.Argument);
    // The neighbouring doubles, unless the table holds them too.
    for (double next : {std::nextafter(argument, -1e300), std::nextafter(argument, 1e300)}) {
      if (holds(std::bit_cast<std::uint64_t>(next))) continue;
      EXPECT_TRUE(SineCosineCorrectionsOf(next).empty()) << std::hexfloat << next;
      ++checked;
    }
  }
  EXPECT_GT(checked, 1000u);
}

}  // namespace
