#include "generator/SaveAction.h"

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>

#include "generator/DrawSequence.h"
#include "generator/PortableGenerator.h"
#include "generator/ReferenceLists.h"
#if QUEST_X87
#include "generator/SineCosineGenerator.h"
#endif
#include "common/DecimalText.h"
#include "shell/files/IoError.h"

namespace {

// The Save action's end of the draw sequence: each drawn integer becomes its
// field of the program state (a coordinate as the text the sheet prints), and
// each load row fills its list from its channel.
class TProgramStateSink {
 public:
  explicit TProgramStateSink(TProgramState& state) : State(state) {}

  void Load(TDrawTarget target) {
    switch (target) {
      case TDrawTarget::ConsumerList1: LoadConsumerList1(State); return;
      case TDrawTarget::ConsumerList2: LoadConsumerList2(State); return;
      case TDrawTarget::HouseTypeList: LoadHouseTypeList(State); return;
      case TDrawTarget::CityList: LoadCityList(State); return;
      default: throw std::logic_error("no list to load for this row");
    }
  }

  void Drawn(TDrawTarget target, std::int32_t entry, std::int32_t value) {
    const auto i = static_cast<std::size_t>(entry);
    switch (target) {
      case TDrawTarget::LvCoords: State.LvCoords[i].Assign(std::to_string(value)); return;
      case TDrawTarget::LvConsumerIdx: State.LvConsumerIdx[i] = value; return;
      case TDrawTarget::HvCoords:
        State.HvCoords[i].Assign(ScientificText(static_cast<double>(value) / 2 + 0.5));
        return;
      case TDrawTarget::HvConsumerIdx: State.HvConsumerIdx[i] = value; return;
      case TDrawTarget::VoltageDeviation2: State.VoltageDeviation2 = value; return;
      case TDrawTarget::VoltageDeviation1: State.VoltageDeviation1 = value; return;
      case TDrawTarget::CityIdx: State.CityIdx = value; return;
      case TDrawTarget::HouseTypeIdx: State.HouseTypeIdx = value; return;
      case TDrawTarget::HouseCount: State.HouseCount = value; return;
      case TDrawTarget::ShortCircuitPower: State.ShortCircuitPower = value; return;
      case TDrawTarget::SoilResistivity: State.SoilResistivity = value; return;
      case TDrawTarget::DevelopmentProspect: State.DevelopmentProspect = static_cast<std::uint8_t>(value); return;
      default: throw std::logic_error("no drawn field for this row");
    }
  }

  void Letter(TDrawTarget target, char letter, std::int32_t /*redraws*/) {
    (target == TDrawTarget::SubstationLetter1 ? State.SubstationLetter1 : State.SubstationLetter2) = letter;
  }

 private:
  TProgramState& State;
};

}  // namespace

std::size_t DrawSequenceRows() { return std::size(kDrawSequence); }

namespace {

// Runs action on the chosen generator, working on the program state's State.
template <class TAction>
void WithGenerator(TProgramState& state, TRounding rounding, TAction action) {
  if (rounding == TRounding::Processor) {
#if QUEST_X87
    TSineCosineGenerator generator(state.State);
    action(generator);
    return;
#else
    throw std::invalid_argument("this build has no x87 unit");
#endif
  }
  TPortableGenerator generator(state.State, rounding);
  action(generator);
}

}  // namespace

void DrawVariant(TProgramState& state, TRounding rounding) {
  WithGenerator(state, rounding, [&](auto& g) {
    TProgramStateSink sink(state);
    RunDrawSequence(g, sink);
  });
}

std::string ScientificText(double value) {
  // std::to_chars, not printf: the window runs under the user's locale, and
  // a Russian one would put "5,5" into the sheet.
  const std::string digits = ScientificDecimal(value, 14);
  const std::string_view text(digits);  // "5.50000000000000e+00"
  const char* end = text.data() + text.size();
  const std::size_t e = text.find('e');
  int exponent = 0;
  std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), end, exponent);
  char figures[8];
  const char* last = std::to_chars(std::begin(figures), std::end(figures), std::abs(exponent)).ptr;
  std::string result = text[0] == '-' ? "" : " ";
  result.append(text.substr(0, e)).append(exponent < 0 ? "E-" : "E+");
  result.append(4 - static_cast<std::size_t>(last - figures), '0').append(figures, static_cast<std::size_t>(last - figures));
  return result;
}

bool RunSaveAction(TProgramState& state, std::string_view surname, std::string_view taskCode,
                   TClock& clock, TReporter& reporter, TRounding rounding) {
  try {
    state.SurnameText.assign(surname);
    state.TaskCodeText.assign(taskCode);
    DeriveTaskCode(state, clock, reporter);
    WithGenerator(state, rounding, [&](auto& g) { g.SetSeed(state.Seed); });
    DrawVariant(state, rounding);
    return true;
  } catch (const IoError& error) {
    reporter.ErrorBox(error);
    return false;
  }
}
