#include "generator/SaveAction.h"

#include <gtest/gtest.h>

#include <bit>
#include <clocale>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "generator/PortableGenerator.h"
#include "tests/generator/VariantFixtures.h"
#include "generator/ProcessorRounding.h"
#include "tests/support/FailingFileSystem.h"
#include "tests/support/RecordingReporter.h"
#include "tests/support/TempFolder.h"
#include "generator/BitCast.h"

namespace {

// A clock that always says 14 December 2024, 10:25:37.123.
class TFixedClock : public TClock {
 public:
  TLocalTime Now() override { return {2024, 12, 14, 10, 25, 37, 123}; }
};

std::string Lines(int count, int first) {
  std::string text;
  for (int i = 0; i < count; ++i) text += std::to_string(first + i) + "\r\n";
  return text;
}

// Reference files of exactly the lists' sizes, every entry telling its index.
void WriteDataFiles(const TTempFolder& folder) {
  folder.Write(kConsumerFile1Name, Lines(256, 100));
  folder.Write(kConsumerFile2Name, Lines(338, 400));
  folder.Write(kHouseTypeFileName, Lines(18, 1));
  folder.Write(kCityFileName, "Alpha\r\nBeta Gamma\r\n");
}

class SaveAction : public testing::Test {
 protected:
  SaveAction() { WriteDataFiles(Folder); }

  TTempFolder Folder;
  TFailingFileSystem Files;
  TProgramState State{Files};
  TFixedClock Clock;
  TRecordingReporter Reporter;

  bool Save(std::string_view surname, std::string_view code) {
    return RunSaveAction(State, surname, code, Clock, Reporter);
  }
};

TEST_F(SaveAction, CodeTwentyThreeGivesTheKnownFirstCoordinates) {
  OpenProgramFiles(State);
  ASSERT_TRUE(Save("Petrov", "23"));
  const char* expected[] = {"407", "444", "422", "87", "387"};
  for (std::size_t i = 1; i <= 5; ++i) EXPECT_EQ(State.LvCoords[i].Text, expected[i - 1]) << i;
  EXPECT_EQ(State.SurnameText, "Petrov");
  EXPECT_EQ(State.TaskCodeText, "23");
  EXPECT_TRUE(Reporter.Calls.empty());
}

// Code 23, field by field, as read by hand off its golden sheet
// (tests/fixtures/sheet-23-ivanov.txt): the coordinates as printed, the
// consumer numbers as their lines (from 0) in the sample lists, the house
// type, the city, and the figures and letters as printed.
TEST_F(SaveAction, DrawsCodeTwentyThreeAsItsGoldenSheetShowsIt) {
  OpenProgramFiles(State);
  ASSERT_TRUE(Save("S", "23"));
  const char* lv[] = {"407", "444", "422", "87", "387", "333", "26",  "243",
                      "166", "243", "500", "81", "361", "498", "410", "245"};
  for (std::size_t i = 1; i <= 16; ++i) EXPECT_EQ(State.LvCoords[i].Text, lv[i - 1]) << "LvCoords " << i;
  const std::int32_t lvConsumers[] = {226, 57, 75, 80, 3, 78, 10};
  for (std::size_t i = 1; i <= 7; ++i) EXPECT_EQ(State.LvConsumerIdx[i], lvConsumers[i - 1]) << i;
  const char* hv[] = {" 2.5", " 8.5", " 8.5", " 9.0", " 8.5", " 7.0", " 1.0", " 2.0", " 7.0", " 7.0", " 8.5", " 7.5"};
  for (std::size_t i = 1; i <= 12; ++i) EXPECT_EQ(State.HvCoords[i].Text, hv[i - 1]) << "HvCoords " << i;
  const std::int32_t hvConsumers[] = {78,  57,  264, 88,  327, 271, 265, 187, 237, 237, 169, 253, 135,
                                      112, 122, 296, 197, 336, 260, 66,  314, 262, 308, 310, 299};
  for (std::size_t i = 1; i <= 25; ++i) EXPECT_EQ(State.HvConsumerIdx[i], hvConsumers[i - 1]) << i;
  EXPECT_EQ(State.VoltageDeviation1, 9);
  EXPECT_EQ(State.VoltageDeviation2, 4);
  EXPECT_EQ(State.CityIdx, 19);
  EXPECT_EQ(State.HouseTypeIdx, 8);
  EXPECT_EQ(State.HouseCount, 99);
  EXPECT_EQ(State.ShortCircuitPower, 112);
  EXPECT_EQ(State.SoilResistivity, 144);
  EXPECT_EQ(State.SubstationLetter1, 'A');
  EXPECT_EQ(State.SubstationLetter2, 'A');
  EXPECT_EQ(State.DevelopmentProspect, 7);
}

// No draw more, no draw less: after the Save action the State is the one the
// x87 unit the variants were pinned with left after the draw sequence
// (tests/fixtures/x87-draws.txt), for every seed there.
TEST_F(SaveAction, EndsWhereTheDrawSequenceEnds) {
  const std::vector<TVariantFixture> fixtures = ReadVariantFixtures();
  ASSERT_GT(fixtures.size(), 20u);
  for (const TVariantFixture& f : fixtures) {
    SCOPED_TRACE(f.Seed);
    TProgramState fresh(Files);
    OpenProgramFiles(fresh);
    // A code is at most seven characters: the larger seeds typed in hex.
    std::string code = std::to_string(f.Seed);
    if (code.size() > 7) {
      char hex[16];
      std::snprintf(hex, sizeof hex, "$%X", static_cast<unsigned>(f.Seed));
      code = hex;
    }
    ASSERT_TRUE(RunSaveAction(fresh, "S", code, Clock, Reporter));
    ASSERT_EQ(fresh.Seed, f.Seed);
    EXPECT_EQ(BitCast<std::uint64_t>(fresh.State), f.LastState);
  }
}

TEST_F(SaveAction, FillsTheListsAndKeepsEveryValueInItsRange) {
  OpenProgramFiles(State);
  ASSERT_TRUE(Save("S", "777"));
  EXPECT_EQ(State.ConsumerList1[255].Text, "355");
  EXPECT_EQ(State.ConsumerList2[337].Text, "737");
  EXPECT_EQ(State.HouseTypeList[17].Text, "18");
  EXPECT_EQ(State.CityList[1].Text, "Beta Gamma");
  EXPECT_EQ(State.CityList[19].Text, "\xC8\xF0\xEA\xF3\xF2\xF1\xEA");
  EXPECT_EQ(DrawSequenceRows(), 18u);
  EXPECT_GE(State.VoltageDeviation1, 5);
  EXPECT_LE(State.VoltageDeviation1, 9);
  EXPECT_GE(State.HouseCount, 30);
  EXPECT_GE(State.ShortCircuitPower, 100);
  EXPECT_GE(State.SoilResistivity, 90);
  EXPECT_GE(State.DevelopmentProspect, 3);
  EXPECT_LE(State.DevelopmentProspect, 8);
}

// Every drawn field of a state, in one line, to compare whole variants.
std::string Summary(const TProgramState& s) {
  std::string text;
  for (const auto& c : s.LvCoords.Items) text += c.Text + ",";
  for (const auto& c : s.HvCoords.Items) text += c.Text + ",";
  for (const auto i : s.LvConsumerIdx.Items) text += std::to_string(i) + ",";
  for (const auto i : s.HvConsumerIdx.Items) text += std::to_string(i) + ",";
  for (const int v : {s.VoltageDeviation2, s.VoltageDeviation1, s.CityIdx, s.HouseTypeIdx, s.HouseCount,
                      s.ShortCircuitPower, s.SoilResistivity, int(s.DevelopmentProspect)}) {
    text += std::to_string(v) + ",";
  }
  return text + static_cast<char>(s.SubstationLetter1) + static_cast<char>(s.SubstationLetter2);
}

std::string VariantOf(std::string_view code, TClock& clock, TReporter& reporter) {
  TProgramState state;
  OpenProgramFiles(state);
  EXPECT_TRUE(RunSaveAction(state, "S", code, clock, reporter));
  return Summary(state) + " code " + state.TaskCodeText;
}

TEST_F(SaveAction, AMalformedCodeWarnsAndDrawsTheVariantOfItsDigits) {
  const std::string twelve = VariantOf("12", Clock, Reporter);
  EXPECT_TRUE(Reporter.Calls.empty());
  const std::string malformed = VariantOf("12a", Clock, Reporter);
  EXPECT_EQ(Reporter.Calls, std::vector<std::string>{"warning: Error at position: 3"});
  EXPECT_EQ(malformed.substr(0, malformed.find(" code ")), twelve.substr(0, twelve.find(" code ")));
  EXPECT_TRUE(malformed.ends_with(" code 12a"));
  EXPECT_EQ(VariantOf("12", Clock, Reporter), twelve) << "the same code gives the same variant";
}

TEST_F(SaveAction, AnEmptyCodeIsDerivedFromTheClockAndReissuesTheSameVariant) {
  const std::string derived = VariantOf("", Clock, Reporter);
  EXPECT_TRUE(derived.ends_with(" code 4783117"));
  EXPECT_EQ(VariantOf("4783117", Clock, Reporter), derived);
  EXPECT_TRUE(Reporter.Calls.empty());
}

// The variant and the last State of a code drawn with the given rounding;
// the program's files are closed again before it returns.
// Without a rounding, the Save action's own choice.
std::string VariantWith(std::string_view code, std::optional<TRounding> rounding, TClock& clock, TReporter& reporter) {
  TProgramState state;
  OpenProgramFiles(state);
  EXPECT_TRUE(rounding ? RunSaveAction(state, "S", code, clock, reporter, *rounding)
                       : RunSaveAction(state, "S", code, clock, reporter));
  EXPECT_NE(state.SubstationLetter1, '\0');
  char last[32];
  std::snprintf(last, sizeof last, " %a", state.State);
  return Summary(state) + last;
}

// 43290 and 188419 need the amd table in their first step (and 43290 parts
// the families); -999530,
// -999143 and -998479 are the first codes whose variants the two families'
// units draw differently (measured on an Intel unit against the AMD one).
constexpr const char* kCodes[] = {"23", "43290", "188419", "4783117", "-999999", "$FFFFFF"};
constexpr const char* kCodesTheFamiliesPart[] = {"-999530", "-999143", "-998479"};

TEST_F(SaveAction, DrawsWithTheAmdRoundingUnlessToldOtherwise) {
  for (const char* code : kCodesTheFamiliesPart) {
    SCOPED_TRACE(code);
    const std::string amd = VariantWith(code, TRounding::Amd, Clock, Reporter);
    EXPECT_EQ(VariantWith(code, std::nullopt, Clock, Reporter), amd);
    EXPECT_NE(VariantWith(code, TRounding::Intel, Clock, Reporter), amd);
  }
}

// The processor's own unit draws as the family it rounds as, where that is a
// known one; this machine may be of either family, or of none.
TEST_F(SaveAction, DrawsWithTheProcessorsUnitAsItsFamily) {
  if (!kHasX87Unit) {
    TProgramState state;
    OpenProgramFiles(state);
    EXPECT_THROW(RunSaveAction(state, "S", "23", Clock, Reporter, TRounding::Processor), std::invalid_argument);
    return;
  }
  const TProcessorTrial trial = TryProcessorRounding();
  if (!trial.Family) GTEST_SKIP() << "this processor's x87 unit rounds as no known family (quest-cli processor)";
  std::vector<const char*> codes(std::begin(kCodes), std::end(kCodes));
  codes.insert(codes.end(), std::begin(kCodesTheFamiliesPart), std::end(kCodesTheFamiliesPart));
  for (const char* code : codes) {
    SCOPED_TRACE(code);
    EXPECT_EQ(VariantWith(code, TRounding::Processor, Clock, Reporter),
              VariantWith(code, *trial.Family, Clock, Reporter));
  }
}

TEST_F(SaveAction, TakesTheTextsUnchanged) {
  OpenProgramFiles(State);
  ASSERT_TRUE(Save("", "  12"));
  EXPECT_EQ(State.SurnameText, "");
  EXPECT_EQ(State.TaskCodeText, "  12");
  EXPECT_EQ(State.Seed, 12);
}

TEST_F(SaveAction, AReadFailureAbandonsTheActionAndASecondOneReadsOn) {
  // massiv1.txt takes ten refills of 128 bytes; the twelfth read is the
  // second refill of massiv2.txt.
  Files.FailingCall = TFailingFileSystem::TCall::Read;
  Files.FailAt = 12;
  OpenProgramFiles(State);
  EXPECT_FALSE(Save("S", "23"));
  EXPECT_EQ(Reporter.Calls, std::vector<std::string>{"error box: I/O error 1005."});
  EXPECT_EQ(State.LvCoords[1].Text, "407");
  EXPECT_EQ(State.ConsumerList1[255].Text, "355");
  EXPECT_EQ(State.ConsumerList2[0].Text, "400");
  EXPECT_EQ(State.ConsumerList2[337].Text, "") << "entries after the failure keep their old values";
  for (const auto index : State.HvConsumerIdx.Items) EXPECT_EQ(index, 0);
  EXPECT_EQ(State.HouseTypeList[0].Text, "");
  EXPECT_EQ(State.SubstationLetter1, '\0');

  Reporter.Calls.clear();
  EXPECT_TRUE(Save("S", "23"));
  EXPECT_TRUE(Reporter.Calls.empty());
  for (const auto& entry : State.ConsumerList1) EXPECT_EQ(entry.Text, "565") << "the file was read through";
  EXPECT_NE(State.ConsumerList2[0].Text, "400") << "the second load reads on, not from the start";
  EXPECT_EQ(State.LvCoords[1].Text, "407");
  EXPECT_NE(State.SubstationLetter1, '\0');
}

struct TScientificCase {
  double Value;
  const char* Text;
};

constexpr TScientificCase kScientificCases[] = {
    {5.5, " 5.50000000000000E+0000"},
    {0.5, " 5.00000000000000E-0001"},
    {9.5, " 9.50000000000000E+0000"},
    {9.0, " 9.00000000000000E+0000"},
    {-3.5, "-3.50000000000000E+0000"},
    {123456.789012345, " 1.23456789012345E+0005"},  // 15 significant digits, none lost
    {2.5e-300, " 2.50000000000000E-0300"},
};

TEST(ScientificText, GivesTwentyThreeCharactersWithAFourDigitExponent) {
  for (const auto& [value, text] : kScientificCases) EXPECT_EQ(ScientificText(value), text) << value;
  EXPECT_EQ(ScientificText(1.0).size(), 23u);
}

// The window runs under the user's locale (Qt takes it from the environment),
// and a Russian one makes printf write "5,5": the sheet must not follow it.
TEST(ScientificText, WritesAPointUnderALocaleWithADecimalComma) {
  struct TLocaleGuard {
    std::string Previous = std::setlocale(LC_ALL, nullptr);
    ~TLocaleGuard() { std::setlocale(LC_ALL, Previous.c_str()); }
  } guard;
  if (std::setlocale(LC_ALL, "ru_RU.UTF-8") == nullptr) {
    GTEST_SKIP() << "the locale ru_RU.UTF-8 is not generated (scripts/install-dependencies.sh test generates it)";
  }
  ASSERT_STREQ(std::localeconv()->decimal_point, ",") << "ru_RU.UTF-8 no longer has a decimal comma";
  for (const auto& [value, text] : kScientificCases) EXPECT_EQ(ScientificText(value), text) << value;
}

}  // namespace
