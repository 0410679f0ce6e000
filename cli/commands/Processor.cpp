// processor: which rounding family this processor's x87 unit rounds FSIN and
// FCOS as.
#include <memory>
#include <string>

#include "cli/CommandLine.h"
#include "cli/Options.h"
#include "cli/Output.h"
#include "cli/commands/Command.h"
#include "generator/ProcessorRounding.h"
#include "generator/ProcessorUnit.h"
#include "generator/Rounding.h"
#include "generator/SineCosineCorrections.h"
#include "cli/Translation.h"

namespace {

// Which family this processor's x87 unit rounds FSIN and FCOS as; exit 0 for
// a known family, 1 for none (or no unit). --name prints only its name.
int Processor(bool nameOnly) {
  // Tried once, and both forms of the answer are drawn from this one trial.
  const TProcessorTrial trial = TryProcessorRounding();
  if (nameOnly) {
    // With no known family nothing is printed, so a script sees either a bare name or an empty
    // output with kExitFailed.
    if (trial.Family) PrintLine(std::string(RoundingName(*trial.Family)));
    return trial.Family ? kExitOk : kExitFailed;
  }
  const std::string description = ProcessorDescription();
  if (!description.empty()) PrintLine(Format(_("processor: %s"), description.c_str()));
  // Returns before the lines on the tables, since they compare with "this unit" and there is none.
  if (!trial.HasUnit) {
    PrintLine(Format(_("this build has no x87 unit: every sheet is drawn in software, with the %s rounding"),
                     std::string(RoundingName(kDefaultRounding)).c_str()));
    return kExitFailed;
  }
  for (const TFamilyTrial& family : trial.Families) {
    // Copied into a std::string so that the %s below gets a zero-terminated text.
    const std::string name(RoundingName(family.Family));
    // The bare pointer is used after this statement ends, so MadeOn must give zero-terminated text
    // that lives longer than the call.
    const char* madeOn = SineCosineCorrections(family.Family).MadeOn().data();
    // With 500 values and 3 that differ the line says "3 of 500 values"; with none it says that
    // all 500 agree.
    PrintLine(family.Differ == 0 ? Format(_("%s (%s): all %zu values of its table as this unit gives them"),
                                          name.c_str(), madeOn, family.Values)
                                 : Format(_("%s (%s): %zu of %zu values of its table otherwise than this unit"),
                                          name.c_str(), madeOn, family.Differ, family.Values));
  }
  // The verdict is the trial's own and is not worked out again from the counts printed above.
  if (trial.Family) {
    const std::string name(RoundingName(*trial.Family));
    PrintLine(Format(_("this x87 unit rounds FSIN and FCOS as the %s family: --rounding x87 draws the sheets of "
                       "--rounding %s"),
                     name.c_str(), name.c_str()));
    return kExitOk;
  }
  PrintLine(
      _("this x87 unit rounds FSIN and FCOS as no known family: a new family. Its sheets drawn with "
        "--rounding x87 may differ from every known rounding's; make its table with "
        "tools/make-sine-cosine-corrections (docs/developing.md, \"A new processor family\")"));
  // The same exit code as for having no unit; the printed lines tell the two apart.
  return kExitFailed;
}

}  // namespace

TCommand AddProcessorCommand(CLI::App& app) {
  // A shared bool rather than a local one: CLI11 writes to it during parsing, after this function
  // has returned, and the run function keeps it alive.
  const auto nameOnly = std::make_shared<bool>(false);
  CLI::App* processor = app.add_subcommand(
      "processor", _("tell which rounding family this processor's x87 unit rounds FSIN and FCOS as"));
  processor->group(kExpertGroup);
  AddSwitch(*processor, "--name", *nameOnly);
  processor->footer(Footer(_("Tries every value of the known families' tables on this processor's unit."),
                           {N_("a known family"), N_("no known family, or no x87 unit"), N_("wrong usage")}));
  return {processor, [] {}, [nameOnly] { return Processor(*nameOnly); }};
}
