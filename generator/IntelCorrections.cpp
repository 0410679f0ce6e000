#include "generator/IntelCorrections.h"

#include "generator/CorrectionPacking.h"

using namespace quest_corrections;

namespace {
#include "generator/corrections/intel-family6-model167.inc"
static_assert(WellFormed(kArguments, kSteps), "the Intel table must be sorted and well formed");
static_assert(GapsFit(kArguments), "the Intel table's gaps must fit their length field");
constexpr auto kPacked = Pack<PackedWords(kArguments)>(kArguments, kSteps);
constexpr std::size_t kSize = std::size(kArguments);

}  // namespace

const TSineCosineCorrections* IntelCorrections() {
  static const TSineCosineCorrections table(kPacked.Words, kSize, "Intel family 6, model 167");
  return &table;
}
