// MPFR pieces the sine and cosine tests share: an MPFR number that frees
// itself, and a 64-bit MPFR value as the unit stores it.
#pragma once

#include <gmp.h>
#include <mpfr.h>

#include <cstdint>

#include "generator/Extended.h"

// An MPFR number of the given precision, freed at the end of its scope.
class TMpfr {
 public:
  explicit TMpfr(mpfr_prec_t precision) { mpfr_init2(Value, precision); }
  ~TMpfr() { mpfr_clear(Value); }
  TMpfr(const TMpfr&) = delete;
  TMpfr& operator=(const TMpfr&) = delete;
  mpfr_ptr operator*() { return Value; }

 private:
  mpfr_t Value;
};

// A 64-bit MPFR value as the unit stores it.
inline TExtended ToExtended(mpfr_ptr x) {
  if (mpfr_zero_p(x)) return {static_cast<std::uint16_t>(mpfr_signbit(x) ? 0x8000 : 0), 0};
  mpz_t significand;
  mpz_init(significand);
  const mpfr_exp_t exponent = mpfr_get_z_2exp(significand, x);  // x = significand 2^exponent
  const bool negative = mpz_sgn(significand) < 0;
  mpz_abs(significand, significand);
  const std::uint64_t bits = mpz_get_ui(significand);
  mpz_clear(significand);
  const auto biased = static_cast<std::uint16_t>(exponent + 63 + 16383);
  return {static_cast<std::uint16_t>((negative ? 0x8000 : 0) | biased), bits};
}
