#include "generator/Extended.h"
#include "generator/BitCast.h"

#include <bit>

namespace {

using TWide = unsigned __int128;

using extended_detail::kBias;
using extended_detail::kTopBit;

// A value taken apart: (-1)^Negative * Significand * 2^(Exponent - 63).
struct TUnpacked {
  bool Negative;
  std::int32_t Exponent;
  std::uint64_t Significand;
};

TUnpacked Unpack(TExtended x) {
  return {(x.SignExponent & 0x8000) != 0, (x.SignExponent & 0x7FFF) - kBias, x.Significand};
}

}  // namespace

TExtended ExtendedRound(bool negative, std::int32_t exponent, TWide wide) {
  return extended_detail::RoundAnywhere(negative, exponent, wide);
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

double ExtendedToDoubleOutsideNormal(TExtended value) {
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
