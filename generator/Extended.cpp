#include "generator/Extended.h"
#include "generator/BitCast.h"

#include <bit>
#include <limits>
#include <utility>

namespace {

using TWide = unsigned __int128;

constexpr std::int32_t kBias = 16383;
constexpr std::uint64_t kTopBit = std::uint64_t{1} << 63;

// A value taken apart: (-1)^Negative * Significand * 2^(Exponent - 63).
struct TUnpacked {
  bool Negative;
  std::int32_t Exponent;
  std::uint64_t Significand;
};

TUnpacked Unpack(TExtended x) {
  return {(x.SignExponent & 0x8000) != 0, (x.SignExponent & 0x7FFF) - kBias, x.Significand};
}

TExtended Pack(bool negative, std::int32_t exponent, std::uint64_t significand) {
  if (significand == 0) return {static_cast<std::uint16_t>(negative ? 0x8000 : 0), 0};
  const auto biased = static_cast<std::uint16_t>(exponent + kBias);
  return {static_cast<std::uint16_t>((negative ? 0x8000 : 0) | biased), significand};
}

int LeadingZeros(TWide v) {
  const auto high = static_cast<std::uint64_t>(v >> 64);
  return high != 0 ? std::countl_zero(high) : 64 + std::countl_zero(static_cast<std::uint64_t>(v));
}

}  // namespace

TExtended ExtendedRound(bool negative, std::int32_t exponent, TWide wide) {
  const int shift = LeadingZeros(wide);
  wide <<= shift;
  exponent -= shift;
  auto significand = static_cast<std::uint64_t>(wide >> 64);
  const auto rest = static_cast<std::uint64_t>(wide);
  // Without branches: which way a value rounds is as good as random, and a
  // mispredicted branch costs more than the arithmetic.
  const bool up = rest > kTopBit || (rest == kTopBit && (significand & 1) != 0);
  significand += up;
  // A carry out leaves 0: 2^64 is 2^63 one exponent up.
  const bool carried = significand == 0;
  significand |= static_cast<std::uint64_t>(carried) << 63;
  exponent += carried;
  return Pack(negative, exponent, significand);
}

namespace {

// wide >> shift, with every bit shifted out gathered into the last bit.
TWide ShiftRightSticky(TWide wide, int shift) {
  if (shift == 0) return wide;
  if (shift >= 128) return wide != 0 ? 1 : 0;
  const TWide lost = wide & ((TWide{1} << shift) - 1);
  return (wide >> shift) | (lost != 0 ? 1 : 0);
}

}  // namespace

TExtended ExtendedFromDouble(double value) {
  const auto bits = BitCast<std::uint64_t>(value);
  const bool negative = (bits >> 63) != 0;
  const auto field = static_cast<std::int32_t>((bits >> 52) & 0x7FF);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  if (field == 0) {
    if (fraction == 0) return Pack(negative, 0, 0);
    // A denormal double is a normal extended value.
    const int shift = std::countl_zero(fraction);
    return Pack(negative, -1011 - shift, fraction << shift);
  }
  if (field == 0x7FF) {  // never reached by the generator; kept as the unit loads it
    return {static_cast<std::uint16_t>((negative ? 0x8000 : 0) | 0x7FFF), kTopBit | (fraction << 11)};
  }
  return Pack(negative, field - 1023, kTopBit | (fraction << 11));
}

TExtended ExtendedFromInteger(std::int64_t value) {
  if (value == 0) return {};
  const bool negative = value < 0;
  const std::uint64_t magnitude =
      negative ? ~static_cast<std::uint64_t>(value) + 1 : static_cast<std::uint64_t>(value);
  const int shift = std::countl_zero(magnitude);
  return Pack(negative, 63 - shift, magnitude << shift);
}

TExtended ExtendedMultiply(TExtended a, TExtended b) {
  const TUnpacked x = Unpack(a);
  const TUnpacked y = Unpack(b);
  const bool negative = x.Negative != y.Negative;
  if (x.Significand == 0 || y.Significand == 0) return Pack(negative, 0, 0);
  // The product of two 64-bit significands is exact in 128 bits.
  const TWide product = TWide{x.Significand} * y.Significand;
  return ExtendedRound(negative, x.Exponent + y.Exponent + 1, product);
}

TExtended ExtendedAdd(TExtended a, TExtended b) {
  TUnpacked x = Unpack(a);
  TUnpacked y = Unpack(b);
  if (y.Significand == 0) {
    // -0 + -0 is -0; every other sum with a zero in it keeps the other term,
    // and +0 + -0 is +0.
    if (x.Significand == 0) return Pack(x.Negative && y.Negative, 0, 0);
    return a;
  }
  if (x.Significand == 0) return b;
  // x is the larger in magnitude from here on.
  if (y.Exponent > x.Exponent || (y.Exponent == x.Exponent && y.Significand > x.Significand)) {
    std::swap(x, y);
  }
  // Both terms in 128 bits with a spare bit on top for the carry: x's
  // significand in bits 126..63, y's aligned to it, the bits that fall off
  // y kept as a sticky last bit. 63 bits below x's last one leave room for
  // the guard and round bits even when the difference loses its top bits.
  const TWide large = TWide{x.Significand} << 63;
  const TWide small = ShiftRightSticky(TWide{y.Significand} << 63, x.Exponent - y.Exponent);
  TWide sum;
  if (x.Negative == y.Negative) {
    sum = large + small;
  } else {
    sum = large - small;
    if (sum == 0) return Pack(false, 0, 0);
  }
  return ExtendedRound(x.Negative, x.Exponent + 1, sum);
}

TExtended ExtendedAbs(TExtended a) {
  a.SignExponent &= 0x7FFF;
  return a;
}

namespace {

// One unit more or less in magnitude; the significand keeps its leading bit,
// so 1.111...1 x 2^e grows into 1.0 x 2^(e+1) and 1.0 x 2^e shrinks into
// 1.111...1 x 2^(e-1).
TExtended StepMagnitude(TExtended a, bool larger) {
  if (larger) {
    if (a.Significand == ~std::uint64_t{0}) {
      a.Significand = kTopBit;
      ++a.SignExponent;
    } else {
      ++a.Significand;
    }
  } else if (a.Significand == kTopBit) {
    a.Significand = ~std::uint64_t{0};
    --a.SignExponent;
  } else {
    --a.Significand;
  }
  return a;
}

}  // namespace

TExtended ExtendedNextUp(TExtended a) { return StepMagnitude(a, (a.SignExponent & 0x8000) == 0); }

TExtended ExtendedNextDown(TExtended a) { return StepMagnitude(a, (a.SignExponent & 0x8000) != 0); }

double ExtendedToDouble(TExtended value) {
  const TUnpacked x = Unpack(value);
  const std::uint64_t sign = x.Negative ? kTopBit : 0;
  if (x.Significand == 0) return BitCast<double>(sign);

  // The significand in units of the double's last place, with what lies
  // below them.
  std::uint64_t kept;
  TWide rest;
  TWide half;
  std::int32_t exponent = x.Exponent;
  if (exponent >= -1022) {
    kept = x.Significand >> 11;
    rest = x.Significand & 0x7FF;
    half = 0x400;
  } else {
    // Denormal: the last place is 2^-1074 whatever the exponent.
    const int shift = 64 + 11 + (-1022 - exponent);
    const TWide wide = TWide{x.Significand} << 64;
    if (shift > 128) {
      kept = 0;
      rest = 1;  // below half of 2^-1074
      half = 2;
    } else if (shift == 128) {
      kept = 0;
      rest = wide;
      half = TWide{1} << 127;
    } else {
      kept = static_cast<std::uint64_t>(wide >> shift);
      rest = wide & ((TWide{1} << shift) - 1);
      half = TWide{1} << (shift - 1);
    }
    exponent = -1023;
  }
  if (rest > half || (rest == half && (kept & 1) != 0)) ++kept;

  if (exponent == -1023) {
    // kept is the whole fraction; a carry into bit 52 makes it the least
    // normal number, which is what the bits then say.
    return BitCast<double>(sign | kept);
  }
  if (kept == (std::uint64_t{1} << 53)) {
    kept >>= 1;
    ++exponent;
  }
  if (exponent > 1023) return BitCast<double>(sign | (std::uint64_t{0x7FF} << 52));
  const auto field = static_cast<std::uint64_t>(exponent + 1023);
  return BitCast<double>(sign | (field << 52) | (kept & ((std::uint64_t{1} << 52) - 1)));
}

std::int64_t ExtendedTruncate(TExtended value) {
  const TUnpacked x = Unpack(value);
  if (x.Significand == 0 || x.Exponent < 0) return 0;
  if (x.Exponent >= 63) return std::numeric_limits<std::int64_t>::min();
  const std::uint64_t magnitude = x.Significand >> (63 - x.Exponent);
  return x.Negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
}
