#include "generator/DrawnVariant.h"

#include <gtest/gtest.h>

#include <string>

#include "generator/SaveAction.h"
#include "tests/support/TempFolder.h"

namespace {

TEST(DrawnVariant, SeedTwentyThreeBeginsWithTheKnownCoordinates) {
  const TDrawnVariant variant = DrawnVariantOf(23);
  const std::int32_t expected[] = {407, 444, 422, 87, 387};
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(variant.LvDraws[i + 1], expected[i]) << i;
}

TEST(DrawnVariant, SeedZeroStartsAtStateThreeHundredFifty) {
  // sin 0 = 0 and cos 0 = 1: the first state is 350, |sin 350| * 500 + 1 = 480.6.
  EXPECT_EQ(DrawnVariantOf(0).LvDraws[1], 480);
}

// Consecutive numbers, one to a line with CR LF endings: Lines(2, 100) gives "100\r\n101\r\n".
std::string Lines(int count, int first) {
  std::string text;
  for (int i = 0; i < count; ++i) text += std::to_string(first + i) + "\r\n";
  return text;
}

// The survey's record and the window's program state come from the one draw
// sequence through two sinks; for the same seed they must tell the same
// variant, field for field.
TEST(DrawnVariant, TellsTheVariantTheSaveActionDraws) {
  TTempFolder folder;
  folder.Write(kConsumerFile1Name, Lines(256, 100));
  folder.Write(kConsumerFile2Name, Lines(338, 400));
  folder.Write(kHouseTypeFileName, Lines(18, 1));
  folder.Write(kCityFileName, "Alpha\r\n");
  const char* hv[] = {" 5.0", " 1.0", " 1.5", " 2.0", " 2.5", " 3.0", " 3.5", " 4.0", " 4.5", " 5.0",
                      " 5.5", " 6.0", " 6.5", " 7.0", " 7.5", " 8.0", " 8.5", " 9.0", " 9.5"};
  for (const std::int32_t seed : {23, -5, 0, 11259375, 9999999, 4783117, -999999, 16777215}) {
    SCOPED_TRACE(seed);
    TProgramState state;
    OpenProgramFiles(state);
    state.State = seed;
    DrawVariant(state);
    CloseProgramFiles(state);
    const TDrawnVariant drawn = DrawnVariantOf(seed);
    for (std::size_t i = 0; i < 16; ++i) EXPECT_EQ(state.LvCoords[i + 1].Text, std::to_string(drawn.LvDraws[i + 1]));
    for (std::size_t i = 0; i < 7; ++i) EXPECT_EQ(state.LvConsumerIdx[i + 1], drawn.LvConsumerIdx[i + 1]);
    for (std::size_t i = 0; i < 12; ++i) EXPECT_EQ(state.HvCoords[i + 1].Text, hv[drawn.HvDraws[i + 1]]);
    for (std::size_t i = 0; i < 25; ++i) EXPECT_EQ(state.HvConsumerIdx[i + 1], drawn.HvConsumerIdx[i + 1]);
    EXPECT_EQ(state.VoltageDeviation2, drawn.VoltageDeviation2);
    EXPECT_EQ(state.VoltageDeviation1, drawn.VoltageDeviation1);
    EXPECT_EQ(state.CityIdx, drawn.CityIdx);
    EXPECT_EQ(state.HouseTypeIdx, drawn.HouseTypeIdx);
    EXPECT_EQ(state.HouseCount, drawn.HouseCount);
    EXPECT_EQ(state.ShortCircuitPower, drawn.ShortCircuitPower);
    EXPECT_EQ(state.SoilResistivity, drawn.SoilResistivity);
    EXPECT_EQ(state.SubstationLetter1, drawn.SubstationLetter1);
    EXPECT_EQ(state.SubstationLetter2, drawn.SubstationLetter2);
    EXPECT_EQ(state.DevelopmentProspect, drawn.DevelopmentProspect);
  }
}

TEST(DrawnVariant, SameVariantComparesEveryDrawnValueButNotTheRedraws) {
  const TDrawnVariant a = DrawnVariantOf(23);
  TDrawnVariant b = a;
  b.LetterRedraws1 += 3;
  EXPECT_TRUE(SameVariant(a, b));
  b.HvConsumerIdx[25] += 1;
  EXPECT_FALSE(SameVariant(a, b));
  EXPECT_FALSE(SameVariant(a, DrawnVariantOf(24)));
}

TEST(DrawnVariant, DrawnValuesFollowTheRows) {
  const TDrawnVariant v = DrawnVariantOf(23);
  EXPECT_EQ(DrawnValues(v, TDrawTarget::LvCoords).size(), 16u);
  EXPECT_EQ(DrawnValues(v, TDrawTarget::HvConsumerIdx).size(), 25u);
  EXPECT_EQ(DrawnValues(v, TDrawTarget::CityList).size(), 0u) << "a load row draws nothing";
  EXPECT_EQ(DrawnValues(v, TDrawTarget::SoilResistivity)[0], v.SoilResistivity);
  // Summing over the whole sequence gives 70 values: load rows add nothing, and a row missing from
  // DrawnValues or counted twice would shift the total.
  std::size_t draws = 0;
  for (const TDrawRow& row : kDrawSequence) draws += DrawnValues(v, row.Target).size();
  EXPECT_EQ(draws, 16u + 7 + 12 + 25 + 7 + 2 + 1);
}

// The field table and the draw sequence name the same fields: a drawing row
// without its line in the table, or a line without its row, or a line whose
// entries differ from the row's draws, shows here.
TEST(DrawnVariant, EveryDrawingRowHasItsFieldAndEveryFieldItsRow) {
  const TDrawnVariant v;
  std::size_t entries = 0;
  for (const TDrawRow& row : kDrawSequence) {
    SCOPED_TRACE(row.Name);
    const std::size_t expected = row.Kind == TRowKind::Load ? 0 : static_cast<std::size_t>(row.Count);
    EXPECT_EQ(DrawnValues(v, row.Target).size(), expected);
    entries += expected;
  }
  EXPECT_EQ(entries, kDrawnValues) << "a field of the table that no row draws";
}

// Each row's values land in its own member, not a neighbour's: drawing
// into a record marks exactly the values that DrawnValues gives for it.
TEST(DrawnVariant, EachRowFillsItsOwnMember) {
  for (const TDrawRow& row : kDrawSequence) {
    if (row.Kind == TRowKind::Load) continue;
    SCOPED_TRACE(row.Name);
    TDrawnVariant v;
    TDrawnVariantSink sink(v);
    if (row.Kind == TRowKind::Letter) {
      sink.Letter(row.Target, 'C', 0);
    } else {
      for (std::int32_t entry = 1; entry <= row.Count; ++entry) sink.Drawn(row.Target, entry, 1000 + entry);
    }
    const std::span<const std::int32_t> values = DrawnValues(v, row.Target);
    for (std::size_t i = 0; i < values.size(); ++i) {
      EXPECT_EQ(values[i], row.Kind == TRowKind::Letter ? 'C' : 1001 + static_cast<std::int32_t>(i)) << i;
    }
    const std::int32_t* block = reinterpret_cast<const std::int32_t*>(&v);
    std::size_t marked = 0;
    for (std::size_t k = 0; k < kDrawnValues; ++k) marked += block[k] != 0;
    EXPECT_EQ(marked, values.size());
  }
}

}  // namespace
