#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

// Which FSIN and FCOS a variant is drawn with. x87 units do not all round
// them alike (an Intel unit gives another variant than an AMD one for about
// one code in 263), so a code means one variant only together with a
// rounding. A rounding of a known family is the rule of ReducedSineCosine
// plus that family's correction table, computed in software, so it gives the
// same bits on every processor; the processor's own unit is there only to
// compare this machine with the families.
enum class TRounding : std::uint8_t {
  Amd,        // AMD family 26: the definition pinned first, every sheet's unless told otherwise
  Intel,      // Intel family 6, model 167
  Processor,  // this processor's own FSIN and FCOS, where the build has the unit
};

// Every sheet is drawn with this one, on every processor: it is the rounding
// the variants were pinned with first, proven twice over the whole code space.
inline constexpr TRounding kDefaultRounding = TRounding::Amd;

// The families that have a table, in the order they are tried.
inline constexpr std::array<TRounding, 2> kRoundingFamilies{TRounding::Amd, TRounding::Intel};

#if QUEST_X87
inline constexpr bool kHasX87Unit = true;
#else
inline constexpr bool kHasX87Unit = false;
#endif

// "amd", "intel", "x87": the names a user types and the register records.
std::string_view RoundingName(TRounding rounding);
// The rounding of a name; none for an unknown one, and none for "x87" where
// the build has no unit.
std::optional<TRounding> RoundingNamed(std::string_view name);
