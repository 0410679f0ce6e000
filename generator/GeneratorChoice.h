#pragma once

#include <cstdint>

// Which generator draws a variant: the x87 one, built where the processor has
// the unit, or the portable one, built everywhere. On the processor the
// correction table was made on they draw the same variants; quest-cli lets a
// user pick one to compare them.
enum class TGeneratorChoice : std::uint8_t { X87, Portable };

#if QUEST_X87
inline constexpr bool kHasX87Generator = true;
inline constexpr TGeneratorChoice kBuildGenerator = TGeneratorChoice::X87;
#else
inline constexpr bool kHasX87Generator = false;
inline constexpr TGeneratorChoice kBuildGenerator = TGeneratorChoice::Portable;
#endif
