/*
 * Measures the processor's sine and cosine against each family's table, where the expected value
 * is the reduced rule's result moved one step by the correction. It ends at once when a probe at
 * 0.0 finds no unit, which is what lets the loop dereference later results unchecked.
 */
#include "generator/ProcessorRounding.h"

#include <bit>

#include "generator/EmulatedSineCosine.h"
#include "generator/ProcessorUnit.h"
#include "generator/SineCosineCorrections.h"
#include "generator/BitCast.h"

TProcessorTrial TryProcessorRounding() {
  TProcessorTrial trial;
  trial.HasUnit = ProcessorSineCosine(0.0).has_value();
  if (!trial.HasUnit) return trial;
  for (const TRounding family : kRoundingFamilies) {
    const TSineCosineCorrections& table = SineCosineCorrections(family);
    TFamilyTrial tried{family, table.Size(), 0};
    for (std::size_t i = 0; i < table.Size(); ++i) {
      const TSineCosineCorrection c = table.At(i);
      const double argument = BitCast<double>(c.Argument);
      const TSineCosine rule = ReducedSineCosine(argument);
      const TSineCosine unit = *ProcessorSineCosine(argument);
      const bool sine = c.Function == TTrigFunction::Sine;
      if ((sine ? unit.Sine : unit.Cosine) != Corrected(sine ? rule.Sine : rule.Cosine, c)) ++tried.Differ;
    }
    // The first family without a difference is kept, and later ones are still counted.
    if (tried.Differ == 0 && !trial.Family) trial.Family = family;
    trial.Families.push_back(tried);
  }
  return trial;
}
