/*
 * Checks software arithmetic on numbers with a 64-bit significand: multiplication, addition,
 * conversion from and to double, from integers, truncation and absolute value. Constant tables
 * pair operands with the one bit pattern accepted, and each test walks its table, naming the case
 * in the trace so that a failure can be found. No tolerance is used anywhere: a result off by one
 * in its last place fails. The tables lean on ties, carries, cancellation, signed zeros and the
 * ends of the double range. The tests share no mutable state and can run in any order.
 */
#include "generator/Extended.h"
#include "generator/BitCast.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>

namespace {

// Expected values are written out as the unit stores them (sign and biased
// exponent, significand), worked out from the exact rational results.
constexpr TExtended X(std::uint16_t signExponent, std::uint64_t significand) { return {signExponent, significand}; }

// Comparing doubles as bits tells -0.0 from 0.0, which == takes as equal.
std::uint64_t Bits(double d) { return BitCast<std::uint64_t>(d); }

// A value is Significand 2^(e - 16383 - 63), e being SignExponent without its top bit. The leading
// 1 is stored, so a nonzero significand has its top bit set: {0x4000, 0xC000000000000000} is 1.5 x
// 2 = 3.
struct TBinaryCase {
  const char* Name;
  TExtended A;
  TExtended B;
  TExtended Result;
};

// The exact product can need 128 bits. For (1 + 2^-63) x 1.5 it is 1.5 + 1.5 2^-63, halfway
// between significands ending in 1 and 2, so the even 2 wins. The rounded 1/3 times 3 is 1 +
// 2^-65, under half a place above 1, and falls back to 1.
constexpr TBinaryCase kProducts[]{
    {"3 x 5", X(0x4000, 0xC000000000000000), X(0x4001, 0xA000000000000000), X(0x4002, 0xF000000000000000)},
    {"(2 - 2^-63)^2 rounds down", X(0x3FFF, 0xFFFFFFFFFFFFFFFF), X(0x3FFF, 0xFFFFFFFFFFFFFFFF),
     X(0x4000, 0xFFFFFFFFFFFFFFFE)},
    {"(1 + 2^-63) x 1.5 is a tie, to even upwards", X(0x3FFF, 0x8000000000000001), X(0x3FFF, 0xC000000000000000),
     X(0x3FFF, 0xC000000000000002)},
    {"(1 + 3 2^-63) x 1.5 is a tie, to even downwards", X(0x3FFF, 0x8000000000000003), X(0x3FFF, 0xC000000000000000),
     X(0x3FFF, 0xC000000000000004)},
    {"-2 x 3", X(0xC000, 0x8000000000000000), X(0x4000, 0xC000000000000000), X(0xC001, 0xC000000000000000)},
    {"1/3 rounded, times 3, is 1", X(0x3FFD, 0xAAAAAAAAAAAAAAAB), X(0x4000, 0xC000000000000000),
     X(0x3FFF, 0x8000000000000000)},
    {"0.1 as a double x 100", X(0x3FFB, 0xCCCCCCCCCCCCD000), X(0x4005, 0xC800000000000000),
     X(0x4002, 0xA000000000000280)},
    {"0 x -5 is -0", X(0x0000, 0), X(0xC001, 0xA000000000000000), X(0x8000, 0)},
};

// The spacing is 2^-63 just above 1 but 2^-64 just below it, hence 1 - 2^-65 is a tie while 1 - 3
// 2^-66 is not. Bits shifted far out still count: the 2^-100 in the third case alone turns a tie
// into a round up. An exact cancellation gives +0, and a zero sum is negative only when both
// operands are -0.
constexpr TBinaryCase kSums[]{
    {"1 + 2^-64 is a tie, to even downwards", X(0x3FFF, 0x8000000000000000), X(0x3FBF, 0x8000000000000000),
     X(0x3FFF, 0x8000000000000000)},
    {"1 + 3 2^-64 is a tie, to even upwards", X(0x3FFF, 0x8000000000000000), X(0x3FC0, 0xC000000000000000),
     X(0x3FFF, 0x8000000000000002)},
    {"1 + (2^-64 + 2^-100) is just above a tie", X(0x3FFF, 0x8000000000000000), X(0x3FBF, 0x8000000008000000),
     X(0x3FFF, 0x8000000000000001)},
    {"1 - 2^-65 is a tie across the exponent", X(0x3FFF, 0x8000000000000000), X(0xBFBE, 0x8000000000000000),
     X(0x3FFF, 0x8000000000000000)},
    {"1 - 3 2^-66 rounds below 1", X(0x3FFF, 0x8000000000000000), X(0xBFBE, 0xC000000000000000),
     X(0x3FFE, 0xFFFFFFFFFFFFFFFF)},
    {"(1 + 2^-63) - 1 cancels exactly", X(0x3FFF, 0x8000000000000001), X(0xBFFF, 0x8000000000000000),
     X(0x3FC0, 0x8000000000000000)},
    {"2^70 + 1", X(0x4045, 0x8000000000000000), X(0x3FFF, 0x8000000000000000), X(0x4045, 0x8000000000000000)},
    {"-3 + 5", X(0xC000, 0xC000000000000000), X(0x4001, 0xA000000000000000), X(0x4000, 0x8000000000000000)},
    {"(2 - 2^-63) + 2^-64 carries out of the significand", X(0x3FFF, 0xFFFFFFFFFFFFFFFF), X(0x3FBF, 0x8000000000000000),
     X(0x4000, 0x8000000000000000)},
    {"123.456 + -0.001 (doubles)", X(0x4005, 0xF6E978D4FDF3B800), X(0xBFF5, 0x83126E978D4FE000),
     X(0x4005, 0xF6E8F5C28F5C2AB0)},
    {"5 + -5 is +0", X(0x4001, 0xA000000000000000), X(0xC001, 0xA000000000000000), X(0x0000, 0)},
    {"-0 + -0 is -0", X(0x8000, 0), X(0x8000, 0), X(0x8000, 0)},
    {"-0 + +0 is +0", X(0x8000, 0), X(0x0000, 0), X(0x0000, 0)},
    {"-0 + 3 is 3", X(0x8000, 0), X(0x4000, 0xC000000000000000), X(0x4000, 0xC000000000000000)},
};

TEST(Extended, MultipliesExactlyAndRoundsOnceToNearestEven) {
  for (const TBinaryCase& c : kProducts) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(ExtendedMultiply(c.A, c.B), c.Result);
    // The swapped order must give the same bits, zero signs included.
    EXPECT_EQ(ExtendedMultiply(c.B, c.A), c.Result);
  }
}

TEST(Extended, AddsExactlyAndRoundsOnceToNearestEven) {
  for (const TBinaryCase& c : kSums) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(ExtendedAdd(c.A, c.B), c.Result);
    // Swapping puts the smaller operand first, so aligning the exponents may not depend on which
    // one comes first.
    EXPECT_EQ(ExtendedAdd(c.B, c.A), c.Result);
  }
}

struct TToDoubleCase {
  const char* Name;
  TExtended Value;
  double Result;
};

// A normal double drops the low 11 bits, so 0x400 is half a place and 0x800 a whole one. Below
// 2^-1022 the spacing stays at 2^-1074 and more bits go: 2^-1075 is a tie that goes to the even 0,
// and the slightest excess over it gives the least denormal.
constexpr TToDoubleCase kToDouble[]{
    {"1 + 2^-53 is a tie, to even downwards", X(0x3FFF, 0x8000000000000400), 1.0},
    {"1 + 3 2^-53 is a tie, to even upwards", X(0x3FFF, 0x8000000000000C00), 0x1.0000000000002p+0},
    {"1 + 2^-53 + 2^-63 is just above a tie", X(0x3FFF, 0x8000000000000401), 0x1.0000000000001p+0},
    {"2 - 2^-63 carries into the exponent", X(0x3FFF, 0xFFFFFFFFFFFFFFFF), 2.0},
    {"-350", X(0xC007, 0xAF00000000000000), -350.0},
    {"1.5 2^-1074, a denormal tie upwards", X(0x3BCD, 0xC000000000000000), 0x0.0000000000002p-1022},
    {"2^-1075, a denormal tie to zero", X(0x3BCC, 0x8000000000000000), 0.0},
    {"2^-1075 + 2^-1100, above the tie", X(0x3BCC, 0x8000004000000000), 0x0.0000000000001p-1022},
    {"2^-1022 (1 - 2^-60), up to the least normal", X(0x3C00, 0xFFFFFFFFFFFFFFF0), 0x1p-1022},
    {"2^-1080, to zero", X(0x3BC7, 0x8000000000000000), 0.0},
    {"-3 2^-1076, to minus the least denormal", X(0xBBCC, 0xC000000000000000), -0x0.0000000000001p-1022},
    {"2^1024, beyond the doubles", X(0x43FF, 0x8000000000000000), std::numeric_limits<double>::infinity()},
    {"-0", X(0x8000, 0), -0.0},
};

TEST(Extended, RoundsToDoubleToNearestEven) {
  for (const TToDoubleCase& c : kToDouble) {
    SCOPED_TRACE(c.Name);
    // The value is streamed as well because the compared bits print as plain integers.
    EXPECT_EQ(Bits(ExtendedToDouble(c.Value)), Bits(c.Result)) << ExtendedToDouble(c.Value);
  }
}

struct TFromDoubleCase {
  double Value;
  TExtended Result;
};

// Denormals must be normalized: 2^-1023 + 2^-1074 gets the exponent of 2^-1023, and its low bit
// lands 51 places down, at 0x1000.
constexpr TFromDoubleCase kFromDouble[]{
    {350.0, X(0x4007, 0xAF00000000000000)},
    {-0.0, X(0x8000, 0)},
    {0.0, X(0x0000, 0)},
    {0.1, X(0x3FFB, 0xCCCCCCCCCCCCD000)},
    {0x0.0000000000001p-1022, X(0x3BCD, 0x8000000000000000)},  // the least denormal
    {-0x0.8000000000001p-1022, X(0xBC00, 0x8000000000001000)},
    {16777215.0, X(0x4016, 0xFFFFFF0000000000)},
};

TEST(Extended, TakesDoublesExactly) {
  for (const TFromDoubleCase& c : kFromDouble) {
    SCOPED_TRACE(c.Value);
    EXPECT_EQ(ExtendedFromDouble(c.Value), c.Result);
    // The way back loses nothing, as 53 bits fit in 64.
    EXPECT_EQ(Bits(ExtendedToDouble(c.Result)), Bits(c.Value));
  }
}

TEST(Extended, TakesIntegersExactly) {
  struct TCase {
    std::int64_t Value;
    TExtended Result;
  };
  // INT64_MIN is the edge case: its magnitude 2^63 has no positive std::int64_t. INT64_MAX has 63
  // bits, so its significand is shifted up by one and ends in E.
  for (const TCase& c :
       {TCase{0, X(0x0000, 0)}, TCase{1, X(0x3FFF, 0x8000000000000000)}, TCase{-500, X(0xC007, 0xFA00000000000000)},
        TCase{INT64_MAX, X(0x403D, 0xFFFFFFFFFFFFFFFE)}, TCase{INT64_MIN, X(0xC03E, 0x8000000000000000)}}) {
    SCOPED_TRACE(c.Value);
    EXPECT_EQ(ExtendedFromInteger(c.Value), c.Result);
  }
}

TEST(Extended, TruncatesTowardZero) {
  struct TCase {
    const char* Name;
    TExtended Value;
    std::int64_t Result;
  };
  // -7.9921875 tells truncation from rounding down, which would give -8. 1 - 2^-64 must not pass
  // through a double, where it would become 1. A value too large gives INT64_MIN, as the x87
  // integer store does.
  for (const TCase& c : {
           TCase{"480.75", X(0x4007, 0xF060000000000000), 480},
           TCase{"-7.9921875", X(0xC001, 0xFFC0000000000000), -7},
           TCase{"1 - 2^-64", X(0x3FFE, 0xFFFFFFFFFFFFFFFF), 0},
           TCase{"501", X(0x4007, 0xFA80000000000000), 501},
           TCase{"0", X(0x0000, 0), 0},
           TCase{"2^63 does not fit", X(0x403E, 0x8000000000000000), INT64_MIN},
       }) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(ExtendedTruncate(c.Value), c.Result);
  }
}

TEST(Extended, AbsoluteValueClearsTheSignOnly) {
  EXPECT_EQ(ExtendedAbs(X(0xC007, 0xAF00000000000000)), X(0x4007, 0xAF00000000000000));
  // Zero keeps no sign either: -0 becomes +0.
  EXPECT_EQ(ExtendedAbs(X(0x8000, 0)), X(0x0000, 0));
  EXPECT_EQ(ExtendedAbs(X(0x3FFB, 0xCCCCCCCCCCCCD000)), X(0x3FFB, 0xCCCCCCCCCCCCD000));
}

}  // namespace
