#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>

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

// Whether the target multiplies and shifts 128-bit integers in a few
// instructions of its own, as x86-64 and aarch64 do. Elsewhere (wasm32
// would call __multi3 and __ashlti3) the helpers below work on 32- and
// 64-bit halves.
#if defined(__x86_64__) || defined(__aarch64__)
inline constexpr bool kNativeWideArithmetic = true;
#else
inline constexpr bool kNativeWideArithmetic = false;
#endif

// The 128-bit product of two 64-bit integers: natively, or four products
// of 32-bit halves, each exact in 64 bits.
constexpr unsigned __int128 ExtendedProductByHalves(std::uint64_t a, std::uint64_t b) {
  const std::uint64_t aHigh = a >> 32, aLow = a & 0xFFFFFFFFu;
  const std::uint64_t bHigh = b >> 32, bLow = b & 0xFFFFFFFFu;
  const std::uint64_t low = aLow * bLow;
  const std::uint64_t cross1 = aHigh * bLow;
  const std::uint64_t cross2 = aLow * bHigh;
  const std::uint64_t middle = (low >> 32) + (cross1 & 0xFFFFFFFFu) + (cross2 & 0xFFFFFFFFu);
  const std::uint64_t high = aHigh * bHigh + (cross1 >> 32) + (cross2 >> 32) + (middle >> 32);
  return (static_cast<unsigned __int128>(high) << 64) | ((middle << 32) | (low & 0xFFFFFFFFu));
}

inline unsigned __int128 ExtendedProduct(std::uint64_t a, std::uint64_t b) {
  if constexpr (kNativeWideArithmetic) return static_cast<unsigned __int128>(a) * b;
  return ExtendedProductByHalves(a, b);
}

// a * b for b below 2^32: two products of a's 32-bit halves where the
// target has no 64 x 64-bit one.
constexpr unsigned __int128 ExtendedProductBySmallByHalves(std::uint64_t a, std::uint32_t b) {
  return (static_cast<unsigned __int128>((a >> 32) * b) << 32) + (a & 0xFFFFFFFFu) * b;
}

inline unsigned __int128 ExtendedProductBySmall(std::uint64_t a, std::uint32_t b) {
  if constexpr (kNativeWideArithmetic) return static_cast<unsigned __int128>(a) * b;
  return ExtendedProductBySmallByHalves(a, b);
}

// (-1)^negative * wide * 2^(exponent - 127), wide non-zero, rounded once. A
// caller that dropped non-zero bits below wide's last one sets that last bit,
// so that a value just above a tie is not taken for one.
TExtended ExtendedRound(bool negative, std::int32_t exponent, unsigned __int128 wide);

// The neighbour of a non-zero normal a toward +infinity (up) or -infinity
// (down): one unit in the last place away, across a power of two as well.
TExtended ExtendedNextUp(TExtended a);
TExtended ExtendedNextDown(TExtended a);

// The operations of the generator's step follow, inline: a step is a chain
// of them, each waiting for the one before, and a call between two of them
// cost about as much as the arithmetic. They take the operand ranges that
// occur there on short paths: two significands with their leading bits set
// give a product, and two terms of one sign a sum, whose leading bit is one
// of the top two, so only the general sum of opposite signs counts zeros.

// wide << n for n from 0 to 63, natively or on the halves.
inline unsigned __int128 ExtendedShiftLeft(unsigned __int128 wide, int n) {
  if constexpr (kNativeWideArithmetic) return wide << n;
  const auto high = static_cast<std::uint64_t>(wide >> 64);
  const auto low = static_cast<std::uint64_t>(wide);
  return (static_cast<unsigned __int128>((high << n) | ((low >> 1) >> (63 - n))) << 64) | (low << n);
}

// wide >> n for n from 0 to 63, natively or on the halves.
inline unsigned __int128 ExtendedShiftRight(unsigned __int128 wide, int n) {
  if constexpr (kNativeWideArithmetic) return wide >> n;
  const auto high = static_cast<std::uint64_t>(wide >> 64);
  const auto low = static_cast<std::uint64_t>(wide);
  return (static_cast<unsigned __int128>(high >> n) << 64) | ((low >> n) | ((high << 1) << (63 - n)));
}

namespace extended_detail {

inline constexpr std::int32_t kBias = 16383;
inline constexpr std::uint64_t kTopBit = std::uint64_t{1} << 63;

inline TExtended Pack(bool negative, std::int32_t exponent, std::uint64_t significand) {
  if (significand == 0) return {static_cast<std::uint16_t>(negative ? 0x8000 : 0), 0};
  const auto biased = static_cast<std::uint16_t>(exponent + kBias);
  return {static_cast<std::uint16_t>((negative ? 0x8000 : 0) | biased), significand};
}

// high:low * 2^(exponent - 127) with the leading bit in bit 127 of high:low,
// rounded once to nearest, ties to even.
inline TExtended RoundTop(bool negative, std::int32_t exponent, std::uint64_t high, std::uint64_t low) {
  // Without branches: which way a value rounds is as good as random, and a
  // mispredicted branch costs more than the arithmetic. low + 2^63 - 1 +
  // (high's last bit) carries exactly when low is above one half, or is one
  // half and high is odd.
  const std::uint64_t bias = (kTopBit - 1) + (high & 1);
  const std::uint64_t up = static_cast<std::uint64_t>(low + bias < low);
  high += up;
  // A carry out leaves 0: 2^64 is 2^63 one exponent up.
  const auto carried = static_cast<std::uint64_t>(high == 0);
  high |= carried << 63;
  exponent += static_cast<std::int32_t>(carried);
  return {static_cast<std::uint16_t>((static_cast<unsigned>(negative) << 15) | static_cast<unsigned>(exponent + kBias)),
          high};
}

// The same with the leading bit in bit 127 or 126.
inline TExtended RoundTopTwo(bool negative, std::int32_t exponent, std::uint64_t high, std::uint64_t low) {
  const auto shift = static_cast<unsigned>(1 - (high >> 63));  // 0 or 1
  high = (high << shift) | ((low >> 63) & shift);
  low <<= shift;
  return RoundTop(negative, exponent - static_cast<std::int32_t>(shift), high, low);
}

// wide * 2^(exponent - 127), wide non-zero, rounded once.
inline TExtended RoundAnywhere(bool negative, std::int32_t exponent, unsigned __int128 wide) {
  const auto high = static_cast<std::uint64_t>(wide >> 64);
  const auto low = static_cast<std::uint64_t>(wide);
  if (high == 0) [[unlikely]] {
    // Only a difference that cancels more than 63 bits.
    const int zeros = std::countl_zero(low);
    return RoundTop(negative, exponent - 64 - zeros, low << zeros, 0);
  }
  const int zeros = std::countl_zero(high);
  wide = ExtendedShiftLeft(wide, zeros);
  return RoundTop(negative, exponent - zeros, static_cast<std::uint64_t>(wide >> 64), static_cast<std::uint64_t>(wide));
}

}  // namespace extended_detail

// The double, exactly.
inline TExtended ExtendedFromDouble(double value) {
  using namespace extended_detail;
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  const bool negative = (bits >> 63) != 0;
  const auto field = static_cast<std::int32_t>((bits >> 52) & 0x7FF);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  if (field == 0) [[unlikely]] {
    if (fraction == 0) return Pack(negative, 0, 0);
    // A denormal double is a normal extended value.
    const int shift = std::countl_zero(fraction);
    return Pack(negative, -1011 - shift, fraction << shift);
  }
  if (field == 0x7FF) [[unlikely]] {  // never reached by the generator; kept as the unit loads it
    return {static_cast<std::uint16_t>((negative ? 0x8000 : 0) | 0x7FFF), kTopBit | (fraction << 11)};
  }
  return {static_cast<std::uint16_t>((negative ? 0x8000 : 0) | (field - 1023 + kBias)), kTopBit | (fraction << 11)};
}

// The integer, exactly.
inline TExtended ExtendedFromInteger(std::int64_t value) {
  using namespace extended_detail;
  if (value == 0) return {};
  const bool negative = value < 0;
  const std::uint64_t magnitude = negative ? ~static_cast<std::uint64_t>(value) + 1 : static_cast<std::uint64_t>(value);
  const int shift = std::countl_zero(magnitude);
  return Pack(negative, 63 - shift, magnitude << shift);
}

// a * b, rounded once.
inline TExtended ExtendedMultiply(TExtended a, TExtended b) {
  using namespace extended_detail;
  const bool negative = ((a.SignExponent ^ b.SignExponent) & 0x8000) != 0;
  if (a.Significand == 0 || b.Significand == 0) [[unlikely]]
    return Pack(negative, 0, 0);
  // The product of two 64-bit significands is exact in 128 bits; both have
  // their leading bit set, so the product's is bit 127 or 126.
  const unsigned __int128 product = ExtendedProduct(a.Significand, b.Significand);
  const std::int32_t exponent = (a.SignExponent & 0x7FFF) + (b.SignExponent & 0x7FFF) - 2 * kBias + 1;
  return RoundTopTwo(negative, exponent, static_cast<std::uint64_t>(product >> 64),
                     static_cast<std::uint64_t>(product));
}

// a + b, rounded once; an exact zero sum is +0. Inline by force: for
// WebAssembly the compiler kept it a call, a seventh of a variant's time.
[[gnu::always_inline]] inline TExtended ExtendedAdd(TExtended a, TExtended b) {
  using namespace extended_detail;
  if (a.Significand == 0 || b.Significand == 0) [[unlikely]] {
    // -0 + -0 is -0; every other sum with a zero in it keeps the other term,
    // and +0 + -0 is +0.
    if (b.Significand != 0) return b;
    if (a.Significand != 0) return a;
    return Pack((a.SignExponent & b.SignExponent & 0x8000) != 0, 0, 0);
  }
  // Without branches from here on, but for the rare: the signs and which
  // term is the larger are as good as random in a step, and a mispredicted
  // branch costs more than the arithmetic of both ways, so the choices are
  // made with masks, which a compiler does not turn into jumps.
  // x is the larger in magnitude: the exponent and the significand compare
  // as one number.
  const std::uint64_t aExponent = a.SignExponent & 0x7FFF;
  const std::uint64_t bExponent = b.SignExponent & 0x7FFF;
  const unsigned __int128 aMagnitude = (static_cast<unsigned __int128>(aExponent) << 64) | a.Significand;
  const unsigned __int128 bMagnitude = (static_cast<unsigned __int128>(bExponent) << 64) | b.Significand;
  const std::uint64_t swap = 0 - static_cast<std::uint64_t>(bMagnitude > aMagnitude);  // all ones or zero
  // (a ^ b) & swap turns a into b and b into a when swap is all ones.
  const std::uint64_t significands = (a.Significand ^ b.Significand) & swap;
  const std::uint64_t xSignificand = a.Significand ^ significands;
  const std::uint64_t ySignificand = b.Significand ^ significands;
  const std::uint64_t signExponents = (static_cast<std::uint64_t>(a.SignExponent) ^ b.SignExponent) & swap;
  const std::uint64_t xSignExponent = a.SignExponent ^ signExponents;
  const auto xExponent = static_cast<std::int32_t>(xSignExponent & 0x7FFF);
  const int distance = xExponent - static_cast<std::int32_t>((b.SignExponent ^ signExponents) & 0x7FFF);
  const bool negative = (xSignExponent & 0x8000) != 0;
  // Both terms in 128 bits with a spare bit on top for the carry: x's
  // significand in bits 126..63, y's aligned to it, the bits that fall off
  // y kept as a sticky last bit. 63 bits below x's last one leave room for
  // the guard and round bits even when the difference loses its top bits.
  // Up to 63 places apart no bit falls off: y is shifted left by 63 less
  // the distance, on its 64-bit halves.
  const unsigned __int128 large = static_cast<unsigned __int128>(xSignificand) << 63;
  std::uint64_t smallHigh = 0;
  std::uint64_t smallLow;
  if (distance <= 63) [[likely]] {
    smallHigh = (ySignificand >> 1) >> distance;
    smallLow = ySignificand << (63 - distance);
  } else if (distance < 127) {
    const int shift = distance - 63;  // 1 to 63
    smallLow = (ySignificand >> shift) | ((ySignificand & ((std::uint64_t{1} << shift) - 1)) != 0 ? 1 : 0);
  } else {
    smallLow = 1;
  }
  const unsigned __int128 small = (static_cast<unsigned __int128>(smallHigh) << 64) | smallLow;
  // The difference as the sum with the two's complement: ~small + 1.
  const std::uint64_t opposite = ((a.SignExponent ^ b.SignExponent) >> 15) & 1;
  const unsigned __int128 flip = static_cast<unsigned __int128>(0) - opposite;  // all ones or zero
  const unsigned __int128 sum = large + ((small ^ flip) + opposite);
  if (sum == 0) [[unlikely]]
    return Pack(false, 0, 0);
  return RoundAnywhere(negative, xExponent - kBias + 1, sum);
}

// |a|.
inline TExtended ExtendedAbs(TExtended a) {
  a.SignExponent &= 0x7FFF;
  return a;
}

// The value rounded to double, to nearest with ties to even, as a store of
// the unit's register into a double rounds it (denormal results included).
double ExtendedToDoubleOutsideNormal(TExtended value);
inline double ExtendedToDouble(TExtended value) {
  using namespace extended_detail;
  const std::int32_t exponent = (value.SignExponent & 0x7FFF) - kBias;
  // A zero, a denormal double and an overflow take the long way.
  if (value.Significand == 0 || exponent < -1022 || exponent > 1022) [[unlikely]] {
    return ExtendedToDoubleOutsideNormal(value);
  }
  // The significand in units of the double's last place, rounded; a carry
  // into bit 53 is 2^52 one exponent up, which the field's addition takes.
  std::uint64_t kept = value.Significand >> 11;
  const std::uint64_t rest = value.Significand & 0x7FF;
  kept += static_cast<std::uint64_t>(rest > 0x400) | (static_cast<std::uint64_t>(rest == 0x400) & kept & 1);
  const std::uint64_t sign = static_cast<std::uint64_t>(value.SignExponent & 0x8000) << 48;
  // kept is 2^52 to 2^53 here: its leading bit adds one to the field.
  const std::uint64_t bits = sign + (static_cast<std::uint64_t>(exponent + 1022) << 52) + kept;
  double result;
  std::memcpy(&result, &bits, sizeof result);
  return result;
}

// The value truncated toward zero; the integer indefinite (INT64_MIN) when
// it does not fit, as the unit stores it.
inline std::int64_t ExtendedTruncate(TExtended value) {
  using namespace extended_detail;
  const std::int32_t exponent = (value.SignExponent & 0x7FFF) - kBias;
  if (exponent >= 63) [[unlikely]]
    return std::numeric_limits<std::int64_t>::min();
  // Without branches, as a draw's sign and size are as good as random: below
  // 1 (a zero too) the shift takes every bit out, in two steps, since one
  // shift by 64 would not.
  const std::int32_t shift = 63 - exponent;
  const std::int32_t clamped = shift < 64 ? shift : 64;
  const std::uint64_t magnitude = (value.Significand >> 1) >> (clamped - 1);
  const std::uint64_t negative = (value.SignExponent >> 15) & 1;
  return static_cast<std::int64_t>((magnitude ^ (0 - negative)) + negative);
}
