#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "generator/Coefficients.h"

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
    {TDrawTarget::VoltageDeviation1, "VoltageDeviation1", TRowKind::Draws, 1, 10, TAddOne::No, StandardCoefficients,
     TDrawRule::RaiseBelow, 5},
    {TDrawTarget::CityIdx, "CityIdx", TRowKind::Draws, 1, 20},
    {TDrawTarget::HouseTypeIdx, "HouseTypeIdx", TRowKind::Draws, 1, 17},
    {TDrawTarget::HouseCount, "HouseCount", TRowKind::Draws, 1, 100, TAddOne::No, StandardCoefficients,
     TDrawRule::RaiseBelow, 30},
    {TDrawTarget::ShortCircuitPower, "ShortCircuitPower", TRowKind::Draws, 1, 300, TAddOne::No, StandardCoefficients,
     TDrawRule::RaiseBelow, 100},
    {TDrawTarget::SoilResistivity, "SoilResistivity", TRowKind::Draws, 1, 155, TAddOne::No, StandardCoefficients,
     TDrawRule::RaiseBelow, 90},
    {TDrawTarget::SubstationLetter1, "SubstationLetter1", TRowKind::Letter, 1, 4},
    {TDrawTarget::SubstationLetter2, "SubstationLetter2", TRowKind::Letter, 1, 4},
    {TDrawTarget::DevelopmentProspect, "DevelopmentProspect", TRowKind::Draws, 1, 6, TAddOne::No, SmallCoefficients,
     TDrawRule::Add, 3},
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

// A lane generator draws for several seeds at once, one lane each, so that
// the processor can overlap their steps (a step waits on the one before it,
// but two seeds' steps do not wait on each other):
//   static constexpr std::size_t Lanes;
//   void Draw(scale, addOne, coefficients, active, drawn): every lane whose
//     bit is set in active makes one draw into drawn[lane]; the others stand.
// TOneLane makes a lane generator of one lane from any generator with
// Draw(scale, addOne, coefficients), as TSineCosineGenerator has.
template <class TGenerator>
struct TOneLane {
  static constexpr std::size_t Lanes = 1;
  TGenerator& Generator;

  void Draw(std::int32_t scale, TAddOne addOne, const TCoefficients& coefficients, unsigned /*active*/,
            std::int64_t (&drawn)[1]) {
    drawn[0] = Generator.Draw(scale, addOne, coefficients);
  }
};

// Runs the sequence on seeded lanes, each lane into its own sink. Every lane
// makes the draws of the sequence in its order; lanes part only while a
// letter row redraws for one and not for another. A sink receives, in the
// sequence's order:
//   sink.Load(target)                        for a load row,
//   sink.Drawn(target, entry, value)         for each draw of a Draws row (entry from 1),
//   sink.Letter(target, letter, redraws)     for a letter row, with the attempts discarded.
// Whatever a sink throws ends the sequence there.
template <class TLaneGenerator, class TSink>
void RunDrawSequenceInLanes(TLaneGenerator& generator, TSink* const (&sinks)[TLaneGenerator::Lanes]) {
  constexpr std::size_t kLanes = TLaneGenerator::Lanes;
  constexpr unsigned kAll = (1u << kLanes) - 1;
  std::int64_t drawn[kLanes] = {};
  for (const TDrawRow& row : kDrawSequence) {
    switch (row.Kind) {
      case TRowKind::Load:
        for (TSink* sink : sinks) sink->Load(row.Target);
        break;
      case TRowKind::Draws:
        for (std::int32_t entry = 1; entry <= row.Count; ++entry) {
          generator.Draw(row.Scale, row.AddOne, row.Coefficients, kAll, drawn);
          for (std::size_t lane = 0; lane < kLanes; ++lane) {
            sinks[lane]->Drawn(row.Target, entry, ApplyDrawRule(row, drawn[lane]));
          }
        }
        break;
      case TRowKind::Letter: {
        unsigned pending = kAll;
        std::int32_t redraws[kLanes] = {};
        while (pending != 0) {
          generator.Draw(row.Scale, row.AddOne, row.Coefficients, pending, drawn);
          for (std::size_t lane = 0; lane < kLanes; ++lane) {
            if ((pending & (1u << lane)) == 0) continue;
            const auto value = static_cast<std::uint8_t>(drawn[lane]);
            if (value >= 1 && value <= 4) {
              sinks[lane]->Letter(row.Target, LetterOf(value), redraws[lane]);
              pending &= ~(1u << lane);
            } else {
              ++redraws[lane];
            }
          }
        }
        break;
      }
    }
  }
}

// Runs the sequence on a seeded generator into one sink.
template <class TGenerator, class TSink>
void RunDrawSequence(TGenerator& generator, TSink& sink) {
  TOneLane<TGenerator> lane{generator};
  TSink* const sinks[1] = {&sink};
  RunDrawSequenceInLanes(lane, sinks);
}
