#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "shell/files/BoundedText.h"
#include "shell/state/ProgramState.h"
#include "shell/files/TextChannel.h"

// "Иркутск" in Windows-1251, the default city.
inline constexpr std::string_view kDefaultCity = "\xC8\xF0\xEA\xF3\xF2\xF1\xEA";

// Fills every entry of list, in ascending order, from the channel as it
// stands (never rewound): the entry after the skipped blanks, at most W bytes;
// endDefault once the file's end is reached; zeroReplacement for an entry that
// is exactly "0". Raises IoError from the channel and stops at that entry.
template <std::size_t W>
void LoadReferenceList(TTextChannel& channel, std::span<TBoundedText<W>> list, std::string_view endDefault,
                       std::optional<std::string_view> zeroReplacement);

// The four lists of the run, each from its own channel.
void LoadConsumerList1(TProgramState& state);  // "massiv1.txt": 256, W 3, "565"
void LoadConsumerList2(TProgramState& state);  // "massiv2.txt": 338, W 3, "565", "0" -> "564"
void LoadHouseTypeList(TProgramState& state);  // "massiv3.txt": 18, W 3, "601", "0" -> "601"
void LoadCityList(TProgramState& state);       // "gorod.txt": 20, W 20, "Иркутск"
