// The correction tables of both families: each value one unit in the last
// place from the rule, found for its argument only, and the families told
// apart by their tables.
#include "generator/SineCosineCorrections.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "generator/EmulatedSineCosine.h"
#include "generator/BitCast.h"

// The tables as their generator wrote them, which the program holds only packed.
namespace generated_amd {
#include "generator/corrections/amd-family26.inc"
}  // namespace generated_amd
namespace generated_intel {
#include "generator/corrections/intel-family6-model167.inc"
}  // namespace generated_intel

namespace {

// Within one sign, (exponent, significand without its leading bit) counts
// the values in order of magnitude.
unsigned __int128 MagnitudeOrder(const TExtended& x) {
  return (static_cast<unsigned __int128>(x.SignExponent & 0x7FFFu) << 63) | (x.Significand & ~(std::uint64_t{1} << 63));
}

// How many 64-bit values lie from a to b, for two of the same sign.
std::uint64_t UnitsApart(const TExtended& a, const TExtended& b) {
  const auto order = MagnitudeOrder;
  if ((a.SignExponent & 0x8000) != (b.SignExponent & 0x8000)) return UINT64_MAX;
  const unsigned __int128 apart = order(a) > order(b) ? order(a) - order(b) : order(b) - order(a);
  return apart > UINT64_MAX ? UINT64_MAX : static_cast<std::uint64_t>(apart);
}

TEST(ExtendedNeighbours, StepOneUnitAcrossPowersOfTwoAndSigns) {
  constexpr std::uint64_t kOne = std::uint64_t{1} << 63;
  constexpr std::uint64_t kAll = ~std::uint64_t{0};
  struct TCase {
    const char* Name;
    TExtended Value, Up, Down;
  };
  const TCase cases[] = {
      {"1", {0x3FFF, kOne}, {0x3FFF, kOne + 1}, {0x3FFE, kAll}},
      {"-1", {0xBFFF, kOne}, {0xBFFE, kAll}, {0xBFFF, kOne + 1}},
      {"just below 2", {0x3FFF, kAll}, {0x4000, kOne}, {0x3FFF, kAll - 1}},
      {"just above -2", {0xBFFF, kAll}, {0xBFFF, kAll - 1}, {0xC000, kOne}},
      {"0.75", {0x3FFE, 0xC000000000000000u}, {0x3FFE, 0xC000000000000001u}, {0x3FFE, 0xBFFFFFFFFFFFFFFFu}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(ExtendedNextUp(c.Value), c.Up);
    EXPECT_EQ(ExtendedNextDown(c.Value), c.Down);
  }
}

class FamilyTable : public testing::TestWithParam<TRounding> {
 protected:
  const TSineCosineCorrections& Table() const { return SineCosineCorrections(GetParam()); }
};

TEST_P(FamilyTable, EachIsOneUnitFromTheRuleAndIsUsed) {
  const TSineCosineCorrections& table = Table();
  ASSERT_GT(table.Size(), 1000u);
  for (std::size_t i = 0; i < table.Size(); ++i) {
    const TSineCosineCorrection c = table.At(i);
    const double argument = BitCast<double>(c.Argument);
    SCOPED_TRACE(testing::Message() << std::hexfloat << argument);
    const TSineCosine rule = ReducedSineCosine(argument);
    const TSineCosine emulated = EmulatedSineCosine(argument, table);
    const bool sine = c.Function == TTrigFunction::Sine;
    const TExtended& ruled = sine ? rule.Sine : rule.Cosine;
    const TExtended& corrected = sine ? emulated.Sine : emulated.Cosine;
    ASSERT_EQ(UnitsApart(ruled, corrected), 1u);
    // Up is toward +infinity: a larger magnitude for a positive value.
    const bool negative = (ruled.SignExponent & 0x8000) != 0;
    const bool larger = MagnitudeOrder(corrected) > MagnitudeOrder(ruled);
    ASSERT_EQ(c.Up, larger != negative);
    // The other function keeps the rule's value unless the table holds it too.
    const auto [first, last] = table.Of(argument);
    if (last - first == 1) {
      ASSERT_EQ(sine ? emulated.Cosine : emulated.Sine, sine ? rule.Cosine : rule.Sine);
    }
  }
}

TEST_P(FamilyTable, AreFoundForTheirArgumentOnly) {
  const TSineCosineCorrections& table = Table();
  std::vector<std::uint64_t> arguments;
  for (std::size_t i = 0; i < table.Size(); ++i) arguments.push_back(table.At(i).Argument);
  ASSERT_TRUE(std::is_sorted(arguments.begin(), arguments.end()));
  std::size_t checked = 0;
  for (std::size_t i = 0; i < table.Size(); i += 37) {
    const TSineCosineCorrection c = table.At(i);
    const double argument = BitCast<double>(c.Argument);
    SCOPED_TRACE(testing::Message() << std::hexfloat << argument);
    const auto [first, last] = table.Of(argument);
    ASSERT_LT(first, last);
    ASSERT_LE(last - first, 2u);
    bool found = false;
    for (std::size_t k = first; k < last; ++k) {
      EXPECT_EQ(table.At(k).Argument, c.Argument);
      found = found || table.At(k) == c;
    }
    EXPECT_TRUE(found);
    // The neighbouring doubles, unless the table holds them too.
    for (double next : {std::nextafter(argument, -1e300), std::nextafter(argument, 1e300)}) {
      if (std::binary_search(arguments.begin(), arguments.end(), BitCast<std::uint64_t>(next))) continue;
      const auto [from, to] = table.Of(next);
      EXPECT_EQ(from, to) << std::hexfloat << next;
      ++checked;
    }
  }
  EXPECT_GT(checked, 1000u);
}

INSTANTIATE_TEST_SUITE_P(Families, FamilyTable, testing::ValuesIn(kRoundingFamilies),
                         [](const testing::TestParamInfo<TRounding>& info) {
                           return std::string(RoundingName(info.param));
                         });

// The processor's family is found by the values of the tables: that works
// only while each family's table holds values that the other family's
// rounding gives otherwise.
TEST(FamilyTables, EachHoldsValuesTheOtherFamilyGivesOtherwise) {
  for (const TRounding family : kRoundingFamilies) {
    const TSineCosineCorrections& own = SineCosineCorrections(family);
    for (const TRounding other : kRoundingFamilies) {
      if (other == family) continue;
      const TSineCosineCorrections& theirs = SineCosineCorrections(other);
      std::size_t differ = 0;
      for (std::size_t i = 0; i < own.Size(); ++i) {
        const double argument = BitCast<double>(own.At(i).Argument);
        const TSineCosine a = EmulatedSineCosine(argument, own);
        const TSineCosine b = EmulatedSineCosine(argument, theirs);
        differ += own.At(i).Function == TTrigFunction::Sine ? a.Sine != b.Sine : a.Cosine != b.Cosine;
      }
      EXPECT_GT(differ, 1000u) << RoundingName(family) << " against " << RoundingName(other);
    }
  }
}

TEST(FamilyTables, UnpackToTheGeneratedTables) {
  struct TCase {
    TRounding Family;
    std::span<const std::uint64_t> Arguments;
    std::string_view Steps;
  };
  const TCase cases[] = {
      {TRounding::Amd, generated_amd::kArguments, generated_amd::kSteps},
      {TRounding::Intel, generated_intel::kArguments, generated_intel::kSteps},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(RoundingName(c.Family));
    const TSineCosineCorrections& table = SineCosineCorrections(c.Family);
    ASSERT_EQ(table.Size(), c.Arguments.size());
    std::size_t differ = 0;
    for (std::size_t i = 0; i < table.Size(); ++i) {
      const TSineCosineCorrection expected{c.Arguments[i],
                                           c.Steps[2 * i] == 'S' ? TTrigFunction::Sine : TTrigFunction::Cosine,
                                           c.Steps[2 * i + 1] == '+'};
      if (table.At(i) == expected) continue;
      if (differ++ < 5) ADD_FAILURE() << "correction " << i << " differs from the generated table's";
    }
    EXPECT_EQ(differ, 0u);
  }
}

TEST(FamilyTables, NoneForTheProcessorsOwnUnit) {
  EXPECT_THROW(SineCosineCorrections(TRounding::Processor), std::invalid_argument);
}

}  // namespace
