#include "generator/SineCosineCorrections.h"

#include <algorithm>
#include <bit>
#include <stdexcept>

#include "generator/BitCast.h"

#include "generator/CorrectionPacking.h"
#include "generator/IntelCorrections.h"

using namespace quest_corrections;

namespace {

namespace amd {
#include "generator/corrections/amd-family26.inc"
static_assert(WellFormed(kArguments, kSteps), "the AMD table must be sorted and well formed");
static_assert(GapsFit(kArguments), "the AMD table's gaps must fit their length field");
constexpr auto kPacked = Pack<PackedWords(kArguments)>(kArguments, kSteps);
constexpr std::size_t kSize = std::size(kArguments);
}  // namespace amd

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
      // A build may leave this table out (the student's page, which draws
      // the default family's sheets only).
      if (const TSineCosineCorrections* table = IntelCorrections()) return *table;
      throw std::invalid_argument("this build holds no correction table for the Intel family");
    }
    case TRounding::Processor: break;
  }
  throw std::invalid_argument("the processor's own unit has no correction table");
}
