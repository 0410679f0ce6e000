#pragma once

#include <cstdint>

// TExtended is the x87 extended format done in software: a sign, a 15-bit
// exponent biased by 16383 and a 64-bit significand with its leading bit
// explicit, laid out as the unit stores it (so a value read back from the
// processor compares bit for bit). Each operation computes its exact result
// on 128-bit integers and rounds it once to 64 bits, to nearest with ties to
// even, as the unit does with 64-bit precision control.
//
// It covers what the generator and the clock-derived code need: zeros and
// normal numbers. Infinities, NaNs and denormals never arise there (every
// value stays between 2^-1100 and 2^64 in magnitude) and are not handled.
struct TExtended {
  std::uint16_t SignExponent = 0;  // sign in bit 15, biased exponent below
  std::uint64_t Significand = 0;   // bit 63 set, or 0 for a zero

  friend bool operator==(const TExtended&, const TExtended&) = default;
};

// The double, exactly.
TExtended ExtendedFromDouble(double value);
// The integer, exactly.
TExtended ExtendedFromInteger(std::int64_t value);

// a * b, rounded once.
TExtended ExtendedMultiply(TExtended a, TExtended b);
// a + b, rounded once; an exact zero sum is +0.
TExtended ExtendedAdd(TExtended a, TExtended b);
// |a|.
TExtended ExtendedAbs(TExtended a);
// The neighbour of a non-zero normal a toward +infinity (up) or -infinity
// (down): one unit in the last place away, across a power of two as well.
TExtended ExtendedNextUp(TExtended a);
TExtended ExtendedNextDown(TExtended a);

// (-1)^negative * wide * 2^(exponent - 127), wide non-zero, rounded once. A
// caller that dropped non-zero bits below wide's last one sets that last bit,
// so that a value just above a tie is not taken for one.
TExtended ExtendedRound(bool negative, std::int32_t exponent, unsigned __int128 wide);

// The value rounded to double, to nearest with ties to even, as a store of
// the unit's register into a double rounds it (denormal results included).
double ExtendedToDouble(TExtended value);
// The value truncated toward zero; the integer indefinite (INT64_MIN) when
// it does not fit, as the unit stores it.
std::int64_t ExtendedTruncate(TExtended value);
