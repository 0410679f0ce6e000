#include "generator/SaveAction.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "generator/ReferenceLists.h"
#include "generator/SineCosineGenerator.h"
#include "shell/files/IoError.h"

namespace {

using TGenerator = TSineCosineGenerator;

// A drawn integer as the variant keeps it; no draw here exceeds 501.
std::int32_t Whole(std::int64_t drawn) { return static_cast<std::int32_t>(drawn); }

// A drawn integer below the bound has the bound added once; the low draws
// fold onto the range, so its values are not spread evenly.
std::int32_t Floor(std::int64_t drawn, std::int32_t bound) {
  const std::int32_t value = Whole(drawn);
  return value < bound ? value + bound : value;
}

// Draws until the 8-bit value is 1..4 ("A".."D"); every attempt, kept or
// not, has moved the generator on.
char DrawLetter(TGenerator& generator) {
  for (;;) {
    const auto drawn = static_cast<std::uint8_t>(generator.Draw(4));
    if (drawn >= 1 && drawn <= 4) return static_cast<char>('A' + drawn - 1);
  }
}

struct TDrawRow {
  const char* Target;
  void (*Run)(TProgramState& state, TGenerator& generator);
};

// The draw sequence. Its order and the number of draws in each row are part
// of what a task code means: one draw more, less or elsewhere changes every
// value after it, and with it every sheet issued so far.
constexpr TDrawRow kDrawSequence[] = {
    {"LvCoords 1..16", [](TProgramState& s, TGenerator& g) {
       for (std::size_t i = 1; i <= 16; ++i) s.LvCoords[i].Assign(std::to_string(g.Draw(500, TAddOne::Yes)));
     }},
    {"ConsumerList1", [](TProgramState& s, TGenerator&) { LoadConsumerList1(s); }},
    {"LvConsumerIdx 1..7", [](TProgramState& s, TGenerator& g) {
       for (std::size_t i = 1; i <= 7; ++i) s.LvConsumerIdx[i] = Whole(g.Draw(255));
     }},
    {"HvCoords 1..12", [](TProgramState& s, TGenerator& g) {
       for (std::size_t i = 1; i <= 12; ++i) {
         const std::int64_t d = g.Draw(18);
         s.HvCoords[i].Assign(ScientificText(static_cast<double>(d) / 2 + 0.5));
       }
     }},
    {"ConsumerList2", [](TProgramState& s, TGenerator&) { LoadConsumerList2(s); }},
    {"HvConsumerIdx 1..25", [](TProgramState& s, TGenerator& g) {
       for (std::size_t i = 1; i <= 25; ++i) s.HvConsumerIdx[i] = Whole(g.Draw(337));
     }},
    {"HouseTypeList", [](TProgramState& s, TGenerator&) { LoadHouseTypeList(s); }},
    {"CityList", [](TProgramState& s, TGenerator&) { LoadCityList(s); }},
    {"VoltageDeviation2", [](TProgramState& s, TGenerator& g) { s.VoltageDeviation2 = Whole(g.Draw(5)); }},
    {"VoltageDeviation1", [](TProgramState& s, TGenerator& g) { s.VoltageDeviation1 = Floor(g.Draw(10), 5); }},
    {"CityIdx", [](TProgramState& s, TGenerator& g) { s.CityIdx = Whole(g.Draw(20)); }},
    {"HouseTypeIdx", [](TProgramState& s, TGenerator& g) { s.HouseTypeIdx = Whole(g.Draw(17)); }},
    {"HouseCount", [](TProgramState& s, TGenerator& g) { s.HouseCount = Floor(g.Draw(100), 30); }},
    {"ShortCircuitPower", [](TProgramState& s, TGenerator& g) { s.ShortCircuitPower = Floor(g.Draw(300), 100); }},
    {"SoilResistivity", [](TProgramState& s, TGenerator& g) { s.SoilResistivity = Floor(g.Draw(155), 90); }},
    {"SubstationLetter1", [](TProgramState& s, TGenerator& g) { s.SubstationLetter1 = DrawLetter(g); }},
    {"SubstationLetter2", [](TProgramState& s, TGenerator& g) { s.SubstationLetter2 = DrawLetter(g); }},
    {"DevelopmentProspect", [](TProgramState& s, TGenerator& g) {
       s.DevelopmentProspect = static_cast<std::uint8_t>(g.Draw(6, TAddOne::No, SmallCoefficients) + 3);
     }},
};

}  // namespace

std::size_t DrawSequenceRows() { return std::size(kDrawSequence); }

void DrawVariant(TProgramState& state) {
  TGenerator generator(state.State);
  for (const TDrawRow& row : kDrawSequence) row.Run(state, generator);
}

std::string ScientificText(double value) {
  char digits[40];
  std::snprintf(digits, sizeof digits, "%.14E", value);  // "5.50000000000000E+00"
  std::string text(digits);
  const std::size_t e = text.find('E');
  const std::string mantissa = text.substr(0, e);
  const int exponent = std::atoi(text.c_str() + e + 1);
  char tail[16];
  std::snprintf(tail, sizeof tail, "E%c%04d", exponent < 0 ? '-' : '+', std::abs(exponent));
  return (mantissa[0] == '-' ? mantissa : " " + mantissa) + tail;
}

bool RunSaveAction(TProgramState& state, std::string_view surname, std::string_view taskCode,
                   TClock& clock, TReporter& reporter) {
  try {
    state.SurnameText.assign(surname);
    state.TaskCodeText.assign(taskCode);
    DeriveTaskCode(state, clock, reporter);
    TGenerator(state.State).SetSeed(state.Seed);
    DrawVariant(state);
    return true;
  } catch (const IoError& error) {
    reporter.ErrorBox(error);
    return false;
  }
}
