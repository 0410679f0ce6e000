#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "generator/BitCast.h"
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
  TRange Of(double argument) const {
    const auto bits = BitCast<std::uint64_t>(argument);
    const std::uint32_t i = FilterIndex(bits);
    if ((Filter[i / 64] & (std::uint64_t{1} << (i % 64))) == 0) [[likely]]
      return {};
    return Search(bits);
  }

  // The processor the table was made on, as its generator named it.
  std::string_view MadeOn() const { return Processor; }

 private:
  // A bitmap of 2^20 bits (128 KiB) per table, indexed by a hash of the
  // argument: a clear bit says at once that the table holds nothing for it.
  // With some 30,000 arguments in a table, 3 % of the others still go on to
  // the search; with some 95,000, 9 %.
  static constexpr int kFilterBits = 20;
  static constexpr std::uint32_t FilterIndex(std::uint64_t argument) {
    return static_cast<std::uint32_t>((argument * 0x9E3779B97F4A7C15u) >> (64 - kFilterBits));
  }
  // The places of the argument with these bits, by a search.
  TRange Search(std::uint64_t bits) const;

  std::vector<std::uint64_t> Arguments;
  std::vector<std::uint8_t> Steps;  // bit 0: cosine, bit 1: up
  std::vector<std::uint64_t> Filter;
  std::string_view Processor;
};

// The table of a family (TRounding::Amd or TRounding::Intel); the
// processor's own unit has none (std::invalid_argument).
const TSineCosineCorrections& SineCosineCorrections(TRounding family);
