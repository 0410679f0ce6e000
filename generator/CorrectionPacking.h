#pragma once
// How the generated correction tables are checked and packed by the
// compiler, shared by the translation units that hold a family's table
// (SineCosineCorrections.cpp, IntelCorrections.cpp).

#include <bit>
#include <cstddef>
#include <cstdint>

namespace quest_corrections {

// Sorted by argument, a sine before a cosine of the same argument, and every
// step one of "S+", "S-", "C+", "C-".
template <std::size_t N, std::size_t M>
constexpr bool WellFormed(const std::uint64_t (&arguments)[N], const char (&steps)[M]) {
  if (M != 2 * N + 1) return false;
  for (std::size_t i = 0; i < N; ++i) {
    const char f = steps[2 * i];
    const char way = steps[2 * i + 1];
    if ((f != 'S' && f != 'C') || (way != '+' && way != '-')) return false;
    if (i == 0) continue;
    if (arguments[i - 1] > arguments[i]) return false;
    if (arguments[i - 1] == arguments[i] && !(steps[2 * i - 2] == 'S' && f == 'C')) return false;
  }
  return true;
}

// The generated tables are packed by the compiler, and only the packed form
// goes into the program: the sorted arguments' gaps are far shorter than the
// arguments. Each correction takes, from the lowest bit of a stream of 64-bit
// words up: its function (1 cosine) and way (1 up), the bit length of the gap
// from the previous argument (the first's from 0) in kGapLengthBits, and the
// gap's bits below its leading one. Some 42 bits a correction instead of 80.
constexpr int kGapLengthBits = 6;

template <std::size_t N>
constexpr bool GapsFit(const std::uint64_t (&arguments)[N]) {
  std::uint64_t previous = 0;
  for (const std::uint64_t a : arguments) {
    if (std::bit_width(a - previous) >= (1 << kGapLengthBits)) return false;
    previous = a;
  }
  return true;
}

template <std::size_t N>
constexpr std::size_t PackedWords(const std::uint64_t (&arguments)[N]) {
  std::size_t bits = 0;
  std::uint64_t previous = 0;
  for (const std::uint64_t a : arguments) {
    const int length = std::bit_width(a - previous);
    bits += 2 + kGapLengthBits + (length > 0 ? length - 1 : 0);
    previous = a;
  }
  return (bits + 63) / 64;
}

template <std::size_t Size>
struct TPacked {
  std::uint64_t Words[Size];
};

template <std::size_t Size, std::size_t N, std::size_t M>
constexpr TPacked<Size> Pack(const std::uint64_t (&arguments)[N], const char (&steps)[M]) {
  TPacked<Size> packed{};
  std::size_t at = 0;
  std::uint64_t previous = 0;
  for (std::size_t i = 0; i < N; ++i) {
    const std::uint64_t gap = arguments[i] - previous;
    const int length = std::bit_width(gap);
    // The step, the length and the gap's lower bits, at most 71 bits.
    const std::uint64_t head =
        (steps[2 * i] == 'C' ? 1u : 0u) | (steps[2 * i + 1] == '+' ? 2u : 0u) | static_cast<std::uint64_t>(length) << 2;
    const int headBits = 2 + kGapLengthBits;
    const int tailBits = length > 1 ? length - 1 : 0;
    const std::uint64_t tail = tailBits > 0 ? gap & ((std::uint64_t{1} << tailBits) - 1) : 0;
    const std::uint64_t low = head | tail << headBits;
    const std::uint64_t high = tailBits + headBits > 64 ? tail >> (64 - headBits) : 0;
    const int count = headBits + tailBits;
    const std::size_t word = at / 64;
    const int shift = static_cast<int>(at % 64);
    packed.Words[word] |= low << shift;
    if (shift + count > 64) {
      packed.Words[word + 1] |= (shift > 0 ? low >> (64 - shift) : 0) | high << shift;
      if (shift + count > 128) packed.Words[word + 2] |= high >> (64 - shift);
    }
    at += count;
    previous = arguments[i];
  }
  return packed;
}

}  // namespace quest_corrections
