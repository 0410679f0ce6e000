#include "generator/SaveAction.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "generator/PortableGenerator.h"
#include "generator/ProcessorRounding.h"
#include "tests/support/FailingFileSystem.h"
#include "tests/support/RecordingReporter.h"
#include "tests/support/TempFolder.h"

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

// The draw sequence written out once more, row by row, straight on the
// generator every sheet is drawn with: the action must make exactly these draws
// in exactly this order.
TEST_F(SaveAction, MakesTheDrawsOfTheSequenceInOrder) {
  for (const char* code : {"23", "-5", "$abcdef", "9999999", "4783117", "0"}) {
    SCOPED_TRACE(code);
    TProgramState fresh(Files);
    OpenProgramFiles(fresh);
    ASSERT_TRUE(RunSaveAction(fresh, "S", code, Clock, Reporter));

    double state = 0;
    TPortableGenerator g(state);
    g.SetSeed(fresh.Seed);
    for (std::size_t i = 1; i <= 16; ++i)
      EXPECT_EQ(fresh.LvCoords[i].Text, std::to_string(g.Draw(500, TAddOne::Yes))) << "LvCoords " << i;
    for (std::size_t i = 1; i <= 7; ++i) EXPECT_EQ(fresh.LvConsumerIdx[i], g.Draw(255)) << i;
    const char* hv[] = {" 5.0", " 1.0", " 1.5", " 2.0", " 2.5", " 3.0", " 3.5", " 4.0", " 4.5", " 5.0",
                        " 5.5", " 6.0", " 6.5", " 7.0", " 7.5", " 8.0", " 8.5", " 9.0", " 9.5"};
    for (std::size_t i = 1; i <= 12; ++i) EXPECT_EQ(fresh.HvCoords[i].Text, hv[g.Draw(18)]) << "HvCoords " << i;
    for (std::size_t i = 1; i <= 25; ++i) EXPECT_EQ(fresh.HvConsumerIdx[i], g.Draw(337)) << i;
    EXPECT_EQ(fresh.VoltageDeviation2, g.Draw(5));
    std::int64_t v = g.Draw(10);
    EXPECT_EQ(fresh.VoltageDeviation1, v < 5 ? v + 5 : v);
    EXPECT_EQ(fresh.CityIdx, g.Draw(20));
    EXPECT_EQ(fresh.HouseTypeIdx, g.Draw(17));
    v = g.Draw(100);
    EXPECT_EQ(fresh.HouseCount, v < 30 ? v + 30 : v);
    v = g.Draw(300);
    EXPECT_EQ(fresh.ShortCircuitPower, v < 100 ? v + 100 : v);
    v = g.Draw(155);
    EXPECT_EQ(fresh.SoilResistivity, v < 90 ? v + 90 : v);
    for (char letter : {fresh.SubstationLetter1, fresh.SubstationLetter2}) {
      std::int64_t drawn;
      do drawn = g.Draw(4); while (drawn == 0);
      EXPECT_EQ(letter, "ABCD"[drawn - 1]);
    }
    EXPECT_EQ(fresh.DevelopmentProspect, g.Draw(6, TAddOne::No, SmallCoefficients) + 3);
    EXPECT_EQ(fresh.State, state) << "no draw more, no draw less";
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
  return text + s.SubstationLetter1 + s.SubstationLetter2;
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
std::string VariantWith(std::string_view code, std::optional<TRounding> rounding, TClock& clock,
                        TReporter& reporter) {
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
