#include "generator/SaveAction.h"

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>

#include "generator/DrawSequence.h"
#include "generator/DrawnVariant.h"
#include "generator/PortableGenerator.h"
#include "generator/ReferenceLists.h"
#if QUEST_X87
#include "generator/SineCosineGenerator.h"
#endif
#include "common/DecimalText.h"
#include "shell/files/IoError.h"

namespace {

// What the program state keeps as text for a drawn coordinate: the decimal
// text, or a high-voltage draw d as the sheet prints d / 2 + 0.5.
enum class TFieldText { None, Decimal, HalfPlusHalf };

template <TFieldText Kind, class TMember>
void StoreText(TMember& member, std::int32_t entry, std::int32_t value) {
  if constexpr (Kind == TFieldText::Decimal) {
    member[static_cast<std::size_t>(entry)].Assign(std::to_string(value));
  } else if constexpr (Kind == TFieldText::HalfPlusHalf) {
    member[static_cast<std::size_t>(entry)].Assign(ScientificText(static_cast<double>(value) / 2 + 0.5));
  }
}

// The Save action's end of the draw sequence: each drawn integer goes into
// the drawn record at the start of the program state, a coordinate also as
// the text the sheet prints, and each load row fills its list from its
// channel.
class TProgramStateSink {
 public:
  explicit TProgramStateSink(TProgramState& state) : State(state), DrawnRecord(state) {}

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
    switch (target) {
#define QUEST_STORE_FIELD(Target, DrawnMember, Entries, Text, ...) \
  case TDrawTarget::Target:                                        \
    DrawnRecord.Drawn(target, entry, value);                       \
    StoreText<TFieldText::Text>(State.Target, entry, value);       \
    return;
      QUEST_VARIANT_FIELDS(QUEST_STORE_FIELD)
#undef QUEST_STORE_FIELD
      default: throw std::logic_error("no drawn field for this row");
    }
  }

  void Letter(TDrawTarget target, char letter, std::int32_t redraws) { DrawnRecord.Letter(target, letter, redraws); }

 private:
  TProgramState& State;
  TDrawnVariantSink DrawnRecord;
};

}  // namespace

std::size_t DrawSequenceRows() { return std::size(kDrawSequence); }

namespace {

// Runs action on the chosen generator, working on the program state's State.
template <class TAction>
void WithGenerator(TProgramState& state, TRounding rounding, TAction action) {
  // The action must accept either generator type, hence the generic lambdas of the callers.
  // Without the unit the throw comes before the action runs.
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
  result.append(4 - static_cast<std::size_t>(last - figures), '0')
      .append(figures, static_cast<std::size_t>(last - figures));
  return result;
}

bool RunSaveAction(TProgramState& state, std::string_view surname, std::string_view taskCode, TClock& clock,
                   TReporter& reporter, TRounding rounding) {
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
