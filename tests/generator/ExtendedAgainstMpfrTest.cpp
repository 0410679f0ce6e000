// TExtended's sums, products and roundings to double against MPFR's at 64
// bits, to nearest, on random operands: every exponent difference that
// matters to a sum (and some that do not), both signs, and significands that
// often end in long runs of ones or zeros or are a power of two and a few
// last bits, so that ties (with and without bits below them), carries out of
// the significand and cancellations come up often.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cstdint>
#include <random>

#include "generator/BitCast.h"
#include "generator/Extended.h"
#include "tests/generator/MpfrReference.h"

namespace {

class TRandomExtended {
 public:
  explicit TRandomExtended(std::uint64_t seed) : Random(seed) {}

  std::uint64_t Significand() {
    std::uint64_t bits = Random();
    switch (Random() % 5) {
      case 0: bits &= ~std::uint64_t{0} << (Random() % 64); break;     // a run of zeros below
      case 1: bits |= ~(~std::uint64_t{0} << (Random() % 64)); break;  // a run of ones below
      case 2: bits &= 0xF; break;  // a power of two and a few last bits: ties with a sticky bit
      default: break;
    }
    return bits | (std::uint64_t{1} << 63);
  }

  // A value with the given biased exponent and a random sign.
  TExtended Value(int biasedExponent) {
    const auto sign = static_cast<std::uint16_t>((Random() & 1) << 15);
    return {static_cast<std::uint16_t>(sign | biasedExponent), Significand()};
  }

  std::uint64_t Next() { return Random(); }

 private:
  std::mt19937_64 Random;
};

void SetExtended(mpfr_ptr to, TExtended x) {
  mpfr_set_uj_2exp(to, x.Significand, (x.SignExponent & 0x7FFF) - 16383 - 63, MPFR_RNDN);  // exact
  if ((x.SignExponent & 0x8000) != 0) mpfr_neg(to, to, MPFR_RNDN);
}

TEST(ExtendedAgainstMpfr, SumsProductsAndDoublesRoundAsMpfrRounds) {
  TRandomExtended random(20240612);
  TMpfr a(64), b(64), result(64);
  int sums = 0, products = 0, doubles = 0;
  for (int i = 0; i < 1'000'000; ++i) {
    const int exponent = 16383 - 200 + static_cast<int>(random.Next() % 400);
    const int difference = static_cast<int>(random.Next() % (i % 16 == 0 ? 200 : 70));
    const TExtended x = random.Value(exponent);
    const TExtended y = random.Value(exponent - difference);
    SetExtended(*a, x);
    SetExtended(*b, y);

    mpfr_add(*result, *a, *b, MPFR_RNDN);
    if (ExtendedAdd(x, y) != ToExtended(*result) && ++sums <= 5)
      ADD_FAILURE() << std::hex << "sum of " << x.SignExponent << ":" << x.Significand << " and " << y.SignExponent
                    << ":" << y.Significand;

    mpfr_mul(*result, *a, *b, MPFR_RNDN);
    if (ExtendedMultiply(x, y) != ToExtended(*result) && ++products <= 5)
      ADD_FAILURE() << std::hex << "product of " << x.SignExponent << ":" << x.Significand << " and " << y.SignExponent
                    << ":" << y.Significand;

    const double expected = mpfr_get_d(*a, MPFR_RNDN);
    if (BitCast<std::uint64_t>(ExtendedToDouble(x)) != BitCast<std::uint64_t>(expected) && ++doubles <= 5)
      ADD_FAILURE() << std::hex << "double of " << x.SignExponent << ":" << x.Significand;
  }
  EXPECT_EQ(sums, 0);
  EXPECT_EQ(products, 0);
  EXPECT_EQ(doubles, 0);
}

}  // namespace
