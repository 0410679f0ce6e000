#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "generator/SineCosineGenerator.h"

// The draw sequence: the fixed order of draws and list loads that turns a
// seeded generator into a variant. Its order and the number of draws in each
// row are part of what a task code means: one draw more, less or elsewhere
// changes every value after it, and with it every sheet issued so far.
//
// The table is the only statement of the sequence. RunDrawSequence walks it
// with any generator that offers Draw(scale, addOne, coefficients) as
// TSineCosineGenerator does, and hands every result to a sink: the Save
// action's sink stores texts and indices in the program state and loads the
// lists, the survey's sink keeps the drawn integers alone.

// What a row fills.
enum class TDrawTarget : std::uint8_t {
  LvCoords,
  ConsumerList1,
  LvConsumerIdx,
  HvCoords,
  ConsumerList2,
  HvConsumerIdx,
  HouseTypeList,
  CityList,
  VoltageDeviation2,
  VoltageDeviation1,
  CityIdx,
  HouseTypeIdx,
  HouseCount,
  ShortCircuitPower,
  SoilResistivity,
  SubstationLetter1,
  SubstationLetter2,
  DevelopmentProspect,
};

// How a row uses the generator.
enum class TRowKind : std::uint8_t {
  Load,    // loads a reference list; the generator is not used
  Draws,   // Count draws, one per entry in ascending order, each after its rule
  Letter,  // draws until the 8-bit value is 1..4 ("A".."D"); every attempt moves the generator on
};

// What happens to a drawn integer before it is stored.
enum class TDrawRule : std::uint8_t {
  None,        // kept as drawn
  RaiseBelow,  // below Bound (as 32-bit signed integers): Bound is added once
  Add,         // Bound is added
};

struct TDrawRow {
  TDrawTarget Target;
  const char* Name;
  TRowKind Kind;
  std::int32_t Count = 0;  // draws (entries) of a Draws row
  std::int32_t Scale = 0;
  TAddOne AddOne = TAddOne::No;
  TCoefficients Coefficients = StandardCoefficients;
  TDrawRule Rule = TDrawRule::None;
  std::int32_t Bound = 0;
};

inline constexpr TDrawRow kDrawSequence[] = {
    {TDrawTarget::LvCoords, "LvCoords 1..16", TRowKind::Draws, 16, 500, TAddOne::Yes},
    {TDrawTarget::ConsumerList1, "ConsumerList1", TRowKind::Load},
    {TDrawTarget::LvConsumerIdx, "LvConsumerIdx 1..7", TRowKind::Draws, 7, 255},
    {TDrawTarget::HvCoords, "HvCoords 1..12", TRowKind::Draws, 12, 18},
    {TDrawTarget::ConsumerList2, "ConsumerList2", TRowKind::Load},
    {TDrawTarget::HvConsumerIdx, "HvConsumerIdx 1..25", TRowKind::Draws, 25, 337},
    {TDrawTarget::HouseTypeList, "HouseTypeList", TRowKind::Load},
    {TDrawTarget::CityList, "CityList", TRowKind::Load},
    {TDrawTarget::VoltageDeviation2, "VoltageDeviation2", TRowKind::Draws, 1, 5},
    {TDrawTarget::VoltageDeviation1, "VoltageDeviation1", TRowKind::Draws, 1, 10, TAddOne::No,
     StandardCoefficients, TDrawRule::RaiseBelow, 5},
    {TDrawTarget::CityIdx, "CityIdx", TRowKind::Draws, 1, 20},
    {TDrawTarget::HouseTypeIdx, "HouseTypeIdx", TRowKind::Draws, 1, 17},
    {TDrawTarget::HouseCount, "HouseCount", TRowKind::Draws, 1, 100, TAddOne::No, StandardCoefficients,
     TDrawRule::RaiseBelow, 30},
    {TDrawTarget::ShortCircuitPower, "ShortCircuitPower", TRowKind::Draws, 1, 300, TAddOne::No,
     StandardCoefficients, TDrawRule::RaiseBelow, 100},
    {TDrawTarget::SoilResistivity, "SoilResistivity", TRowKind::Draws, 1, 155, TAddOne::No,
     StandardCoefficients, TDrawRule::RaiseBelow, 90},
    {TDrawTarget::SubstationLetter1, "SubstationLetter1", TRowKind::Letter, 1, 4},
    {TDrawTarget::SubstationLetter2, "SubstationLetter2", TRowKind::Letter, 1, 4},
    {TDrawTarget::DevelopmentProspect, "DevelopmentProspect", TRowKind::Draws, 1, 6, TAddOne::No,
     SmallCoefficients, TDrawRule::Add, 3},
};

// A drawn integer after the row's rule. No draw exceeds 501, so the 32-bit
// value is the drawn one.
constexpr std::int32_t ApplyDrawRule(const TDrawRow& row, std::int64_t drawn) {
  const auto value = static_cast<std::int32_t>(drawn);
  switch (row.Rule) {
    case TDrawRule::None: return value;
    case TDrawRule::RaiseBelow: return value < row.Bound ? value + row.Bound : value;
    case TDrawRule::Add: return value + row.Bound;
  }
  return value;
}

// The letter of an accepted letter draw: 1..4 give "A".."D".
constexpr char LetterOf(std::uint8_t drawn) { return static_cast<char>('A' + drawn - 1); }

// Runs the sequence on a seeded generator. The sink receives, in the
// sequence's order:
//   sink.Load(target)                        for a load row,
//   sink.Drawn(target, entry, value)         for each draw of a Draws row (entry from 1),
//   sink.Letter(target, letter, redraws)     for a letter row, with the attempts discarded.
// Whatever a sink throws ends the sequence there.
template <class TGenerator, class TSink>
void RunDrawSequence(TGenerator& generator, TSink& sink) {
  for (const TDrawRow& row : kDrawSequence) {
    switch (row.Kind) {
      case TRowKind::Load:
        sink.Load(row.Target);
        break;
      case TRowKind::Draws:
        for (std::int32_t entry = 1; entry <= row.Count; ++entry) {
          sink.Drawn(row.Target, entry,
                     ApplyDrawRule(row, generator.Draw(row.Scale, row.AddOne, row.Coefficients)));
        }
        break;
      case TRowKind::Letter:
        for (std::int32_t redraws = 0;; ++redraws) {
          const auto drawn = static_cast<std::uint8_t>(generator.Draw(row.Scale, row.AddOne, row.Coefficients));
          if (drawn >= 1 && drawn <= 4) {
            sink.Letter(row.Target, LetterOf(drawn), redraws);
            break;
          }
        }
        break;
    }
  }
}
