#include "generator/SineCosineCorrections.h"

#include <algorithm>
#include <bit>
#include <stdexcept>

#include "generator/BitCast.h"

namespace {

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

namespace amd {
#include "generator/corrections/amd-family26.inc"
static_assert(WellFormed(kArguments, kSteps), "the AMD table must be sorted and well formed");
static_assert(GapsFit(kArguments), "the AMD table's gaps must fit their length field");
constexpr auto kPacked = Pack<PackedWords(kArguments)>(kArguments, kSteps);
constexpr std::size_t kSize = std::size(kArguments);
}  // namespace amd

namespace intel {
#include "generator/corrections/intel-family6-model167.inc"
static_assert(WellFormed(kArguments, kSteps), "the Intel table must be sorted and well formed");
static_assert(GapsFit(kArguments), "the Intel table's gaps must fit their length field");
constexpr auto kPacked = Pack<PackedWords(kArguments)>(kArguments, kSteps);
constexpr std::size_t kSize = std::size(kArguments);
}  // namespace intel

// Reads the stream Pack wrote.
class TBitReader {
 public:
  explicit TBitReader(std::span<const std::uint64_t> words) : Words(words) {}

  // count is at most 63.
  std::uint64_t Take(int count) {
    if (count == 0) return 0;
    const std::size_t shift = At % 64;
    std::uint64_t value = Words[At / 64] >> shift;
    if (shift + count > 64) value |= Words[At / 64 + 1] << (64 - shift);
    At += count;
    return value & ((std::uint64_t{1} << count) - 1);
  }

  std::size_t WordsRead() const { return (At + 63) / 64; }

 private:
  std::span<const std::uint64_t> Words;
  std::size_t At = 0;
};

}  // namespace

TSineCosineCorrections::TSineCosineCorrections(std::span<const std::uint64_t> packed, std::size_t size,
                                               std::string_view processor)
    : Arguments(size), Steps(size), Filter((std::size_t{1} << kFilterBits) / 64), Processor(processor) {
  TBitReader reader(packed);
  std::uint64_t previous = 0;
  for (std::size_t i = 0; i < size; ++i) {
    Steps[i] = static_cast<std::uint8_t>(reader.Take(2));
    const int length = static_cast<int>(reader.Take(kGapLengthBits));
    const std::uint64_t gap = length == 0 ? 0 : (std::uint64_t{1} << (length - 1)) | reader.Take(length - 1);
    Arguments[i] = previous + gap;
    previous = Arguments[i];
    const std::uint32_t bit = FilterIndex(Arguments[i]);
    Filter[bit / 64] |= std::uint64_t{1} << (bit % 64);
  }
  if (reader.WordsRead() != packed.size()) throw std::logic_error("a packed correction table was not read whole");
}

TExtended Corrected(const TExtended& rule, const TSineCosineCorrection& correction) {
  return correction.Up ? ExtendedNextUp(rule) : ExtendedNextDown(rule);
}

TSineCosineCorrection TSineCosineCorrections::At(std::size_t i) const {
  return {Arguments[i], (Steps[i] & 1) != 0 ? TTrigFunction::Cosine : TTrigFunction::Sine, (Steps[i] & 2) != 0};
}

TSineCosineCorrections::TRange TSineCosineCorrections::Search(std::uint64_t bits) const {
  // The first argument not below bits, by halving without jumps: which half
  // holds it is as good as random, and std::equal_range's mispredicted
  // branches were most of those left in a step. The number of halvings
  // depends on the size alone.
  // (The step is taken with a mask: a compiler makes a jump of a choice.)
  const std::uint64_t* const arguments = Arguments.data();
  std::size_t n = Arguments.size();
  if (n == 0) return {};
  std::size_t base = 0;
  while (n > 1) {
    const std::size_t half = n / 2;
    base += half & (0 - static_cast<std::size_t>(arguments[base + half - 1] < bits));
    n -= half;
  }
  const std::size_t first = base + static_cast<std::size_t>(arguments[base] < bits);
  // At most two places (a sine and a cosine) hold one argument; most
  // searches find none, since the bitmap lets some arguments through that
  // the table does not hold.
  std::size_t last = first;
  while (last < Arguments.size() && Arguments[last] == bits) ++last;
  return {first, last};
}

// Each table is unpacked when it is first asked for (a few milliseconds), so
// that a program that needs neither does not pay for them.
const TSineCosineCorrections& SineCosineCorrections(TRounding family) {
  switch (family) {
    case TRounding::Amd: {
      static const TSineCosineCorrections table(amd::kPacked.Words, amd::kSize, "AMD family 26");
      return table;
    }
    case TRounding::Intel: {
      static const TSineCosineCorrections table(intel::kPacked.Words, intel::kSize, "Intel family 6, model 167");
      return table;
    }
    case TRounding::Processor: break;
  }
  throw std::invalid_argument("the processor's own unit has no correction table");
}
