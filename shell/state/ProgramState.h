#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "shell/files/BoundedText.h"
#include "shell/files/FileSystem.h"
#include "shell/files/TextChannel.h"
#include "shell/state/VariantFields.h"

// The file names of the run, relative to the working folder. The sheet's name
// is spelled in UTF-8 on disk.
inline constexpr const char* kSheetFileName = "Курсовая.txt";
inline constexpr const char* kConsumerFile1Name = "massiv1.txt";
inline constexpr const char* kConsumerFile2Name = "massiv2.txt";
inline constexpr const char* kHouseTypeFileName = "massiv3.txt";
inline constexpr const char* kCityFileName = "gorod.txt";

// A table numbered from 1 to N, as the variant's tables are. An index outside
// it throws std::out_of_range instead of reading outside the table.
template <class T, std::size_t N>
struct TNumberedFrom1 {
  static constexpr std::size_t Count = N;
  std::array<T, N> Items{};

  T& operator[](std::size_t i) { return Items.at(i - 1); }
  const T& operator[](std::size_t i) const { return Items.at(i - 1); }
};

// The four reference lists, numbered from 0, filled from the data files.
struct TReferenceLists {
  std::array<TBoundedText<3>, 256> ConsumerList1{};
  std::array<TBoundedText<3>, 338> ConsumerList2{};
  std::array<TBoundedText<3>, 18> HouseTypeList{};
  std::array<TBoundedText<20>, 20> CityList{};
};

// A drawn field's integers: one value, or a table numbered from 1.
template <std::size_t N>
using TDrawnValues = std::conditional_t<N == 1, std::int32_t, TNumberedFrom1<std::int32_t, N>>;

// The variant as the draw sequence draws it for a seed, before any reference
// list is looked up: every drawn value a 32-bit integer, a letter as its
// character code and DevelopmentProspect, an 8-bit value, widened (the sheet
// prints them as the byte and the 8-bit value they are). The values lie
// together at the start of the record, in the order of VariantFields.h, so
// that comparing and hashing a variant runs over one block of memory. It
// needs no reference files, so the whole code space can be drawn, compared
// and counted with it; two seeds with equal drawn variants give the same
// sheet for the same reference files.
struct TDrawnVariant {
#define QUEST_DRAWN_MEMBER(Target, Drawn, Entries, ...) TDrawnValues<Entries> Drawn{};
  QUEST_VARIANT_FIELDS(QUEST_DRAWN_MEMBER)
#undef QUEST_DRAWN_MEMBER
  // Not part of the variant: how many letter draws were discarded (a draw of
  // 0) before each letter was accepted.
  std::int32_t LetterRedraws1 = 0;
  std::int32_t LetterRedraws2 = 0;
};

#define QUEST_COUNT_ENTRIES(Target, Drawn, Entries, ...) +(Entries)
inline constexpr std::size_t kDrawnValues = 0 QUEST_VARIANT_FIELDS(QUEST_COUNT_ENTRIES);
#undef QUEST_COUNT_ENTRIES
static_assert(offsetof(TDrawnVariant, LetterRedraws1) == kDrawnValues * sizeof(std::int32_t),
              "the drawn values must lie in one block without padding");

// The drawn variant of the task: the drawn record, and the texts that the
// sheet prints for a field whose integer it does not print itself (the
// coordinates: LvCoords 1..8 the X row, 9..16 the Y row; HvCoords 1..6 the X
// row, 7..12 the Y row). The indices select from the reference lists.
#define QUEST_TASK_TEXTS_None(Target, Width, Entries)
#define QUEST_TASK_TEXTS_Decimal(Target, Width, Entries) TNumberedFrom1<TBoundedText<Width>, Entries> Target{};
#define QUEST_TASK_TEXTS_HalfPlusHalf QUEST_TASK_TEXTS_Decimal
struct TTaskVariant : TDrawnVariant {
#define QUEST_TASK_TEXTS(Target, Drawn, Entries, Text, Width, ...) QUEST_TASK_TEXTS_##Text(Target, Width, Entries)
  QUEST_VARIANT_FIELDS(QUEST_TASK_TEXTS)
#undef QUEST_TASK_TEXTS
};
#undef QUEST_TASK_TEXTS_None
#undef QUEST_TASK_TEXTS_Decimal
#undef QUEST_TASK_TEXTS_HalfPlusHalf

// TProgramState is the one record of the run: the two texts from the window,
// the task-code values, the generator's state, the lists, the variant and the
// five files. Every field starts at zero or empty; nothing of it is kept
// after the run except what the sheet prints. All texts are Windows-1251.
struct TProgramState : TReferenceLists, TTaskVariant {
  explicit TProgramState(TFileSystem& fileSystem = SystemFileSystem())
      : SheetFile(fileSystem),
        ConsumerFile1(fileSystem),
        ConsumerFile2(fileSystem),
        HouseTypeFile(fileSystem),
        CityFile(fileSystem) {}

  std::string SurnameText;
  std::string TaskCodeText;
  std::int32_t Seed = 0;
  std::int32_t CodeErrorPosition = 0;
  std::uint16_t ClockHour = 0;
  std::uint16_t ClockMinute = 0;
  std::uint16_t ClockSecond = 0;
  std::uint16_t ClockMillisecond = 0;
  double State = 0.0;  // the sine-cosine generator's state

  TTextChannel SheetFile;      // "Курсовая.txt", written at the end of the run
  TTextChannel ConsumerFile1;  // "massiv1.txt"
  TTextChannel ConsumerFile2;  // "massiv2.txt"
  TTextChannel HouseTypeFile;  // "massiv3.txt"
  TTextChannel CityFile;       // "gorod.txt"

  std::int32_t LifecycleCounter = 0;  // makes start-up and end-of-run once-only
};

// The five files of a run. The defaults are the window program's fixed
// names; the command-line companion points them at a data folder and at the
// sheet it is issuing.
struct TProgramFileNames {
  std::string Sheet = kSheetFileName;
  std::string ConsumerFile1 = kConsumerFile1Name;
  std::string ConsumerFile2 = kConsumerFile2Name;
  std::string HouseTypeFile = kHouseTypeFileName;
  std::string CityFile = kCityFileName;
};

// Creates or empties the sheet, then opens the four data files, in that
// order; the first failure raises IoError and leaves the later ones unopened.
// A sheet name that leads to one of the data files is refused with code 32
// before anything is emptied.
void OpenProgramFiles(TProgramState& state);
void OpenProgramFiles(TProgramState& state, const TProgramFileNames& names);

// Closes the channels that are open, the sheet last, so that a sheet created
// by a start-up that failed later is still closed whole. The first failure
// raises IoError and leaves the channels after it open.
void CloseProgramFiles(TProgramState& state);

// When the sheet's name no longer leads to the file opened at start-up (it
// was removed, or its folder, while the window was up), or when that cannot
// be told, creates the sheet anew under its name, so that the variant does
// not go into a file nobody can reach. Nothing has been written to the sheet
// before. Raises IoError when the new sheet cannot be created.
void RecreateSheetIfGone(TProgramState& state);

// The once-only guards: true only at the first start-up request, and only at
// the first end-of-run request of a run whose start-up was entered.
bool EnterStartUp(TProgramState& state);
bool EnterEndOfRun(TProgramState& state);
