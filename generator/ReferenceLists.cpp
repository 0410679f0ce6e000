#include "generator/ReferenceLists.h"

// The load knows only two channel operations: the skip decides where an entry
// starts and whether the file has ended, the bounded read decides where it
// stops. Everything about line ends, byte 26 and blanks is the channel's.
template <std::size_t W>
void LoadReferenceList(TTextChannel& channel, std::span<TBoundedText<W>> list, std::string_view endDefault,
                       std::optional<std::string_view> zeroReplacement) {
  for (TBoundedText<W>& entry : list) {
    if (channel.SkipBlanksAtEnd()) {
      entry.Assign(endDefault);
    } else {
      // Read straight into the entry: on a failed refill it keeps what was
      // delivered before the failure.
      channel.ReadBoundedText(entry);
    }
    if (zeroReplacement && entry.Text == "0") entry.Assign(*zeroReplacement);
  }
}

template void LoadReferenceList<3>(TTextChannel&, std::span<TBoundedText<3>>, std::string_view,
                                   std::optional<std::string_view>);
template void LoadReferenceList<20>(TTextChannel&, std::span<TBoundedText<20>>, std::string_view,
                                    std::optional<std::string_view>);

void LoadConsumerList1(TProgramState& state) {
  LoadReferenceList<3>(state.ConsumerFile1, state.ConsumerList1, "565", std::nullopt);
}

void LoadConsumerList2(TProgramState& state) {
  LoadReferenceList<3>(state.ConsumerFile2, state.ConsumerList2, "565", "564");
}

void LoadHouseTypeList(TProgramState& state) {
  LoadReferenceList<3>(state.HouseTypeFile, state.HouseTypeList, "601", "601");
}

void LoadCityList(TProgramState& state) {
  LoadReferenceList<20>(state.CityFile, state.CityList, kDefaultCity, std::nullopt);
}
