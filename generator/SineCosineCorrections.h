#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "generator/Extended.h"
#include "generator/Rounding.h"

enum class TTrigFunction : std::uint8_t { Sine = 0, Cosine = 1 };

// One place where a family's FSIN or FCOS does not follow the rule of
// ReducedSineCosine and the difference reaches a State or a drawn integer:
// the argument (a double, by its bits), the function, and which neighbour of
// the rule's value the processor gives. It is always a neighbour: the tables
// are made so, and could not hold anything else.
struct TSineCosineCorrection {
  std::uint64_t Argument;
  TTrigFunction Function;
  bool Up;  // the next value toward +infinity; else toward -infinity

  friend bool operator==(const TSineCosineCorrection&, const TSineCosineCorrection&) = default;
};

// The processor's value for a correction, from the rule's value.
TExtended Corrected(const TExtended& rule, const TSineCosineCorrection& correction);

// One family's table, sorted by argument bits and then function. Each is
// generated from a processor of the family by tools/MakeSineCosineCorrections.cpp
// over every seed a task code can give, never edited by hand. The program
// holds it packed (SineCosineCorrections.cpp), some 5 bytes a value instead of
// 10, and unpacks it here when it is first asked for.
class TSineCosineCorrections {
 public:
  // size corrections from the words that Pack in SineCosineCorrections.cpp wrote.
  TSineCosineCorrections(std::span<const std::uint64_t> packed, std::size_t size, std::string_view processor);

  std::size_t Size() const { return Arguments.size(); }
  TSineCosineCorrection At(std::size_t i) const;

  // The table's values for this argument: none, its sine, its cosine, or
  // both (sine first), as a range of places. Most arguments are answered by
  // a bitmap without a search.
  struct TRange {
    std::size_t First = 0;
    std::size_t Last = 0;
  };
  TRange Of(double argument) const;

  // The processor the table was made on, as its generator named it.
  std::string_view MadeOn() const { return Processor; }

 private:
  std::vector<std::uint64_t> Arguments;
  std::vector<std::uint8_t> Steps;  // bit 0: cosine, bit 1: up
  std::vector<std::uint64_t> Filter;
  std::string_view Processor;
};

// The table of a family (TRounding::Amd or TRounding::Intel); the
// processor's own unit has none (std::invalid_argument).
const TSineCosineCorrections& SineCosineCorrections(TRounding family);
