// survey: the variant of every seed of a range, for the listing's SHA-256
// and a report.
#include <memory>
#include <string>
#include <unistd.h>

#include "cli/CommandLine.h"
#include "cli/Options.h"
#include "cli/Output.h"
#include "cli/SurveyCommand.h"
#include "cli/commands/Command.h"
#include "generator/Rounding.h"
#include "cli/Translation.h"

namespace {

// Binds the options of a survey to a TSurveyOptions and hands it to RunSurveyCommand, which does
// the work and writes to the streams it is given. The rounding is the exception: it is parsed as
// text and put into the options just before the run. The values are shared with the run function,
// so they outlive AddSurveyCommand and are still there when CLI11 fills them.
struct TSurveyValues {
  TSurveyOptions Options;
  std::string Rounding{RoundingName(kDefaultRounding)};
};

}  // namespace

TCommand AddSurveyCommand(CLI::App& app) {
  const auto values = std::make_shared<TSurveyValues>();
  // A short name for the setup; the run function captures values itself, which keeps the object
  // alive.
  TSurveyOptions& options = values->Options;
  CLI::App* survey =
      app.add_subcommand("survey", _("draw the variant of every seed of a range: the listing's SHA-256 and a report"));
  survey->group(kExpertGroup);
  AddOption(*survey, "--from", options.From);
  AddOption(*survey, "--to", options.To);
  AddOption(*survey, "--jobs", options.Jobs);
  AddOption(*survey, "--list", options.List);
  AddOption(*survey, "--plots", options.Plots);
  AddOption(*survey, "--data", options.Data);
  AddSwitch(*survey, "--force", options.Force);
  AddRoundingOption(*survey, values->Rounding, true);
  survey->footer(Footer(_("The default range is every seed a typed code can give, -999999 (\"-999999\") to "
                          "16777215 (\"$FFFFFF\"). The report goes to standard output, or to standard error "
                          "when the listing does. With --data, the pictures name the cities from its gorod.txt."),
                        {N_("done"), N_("failed"), N_("wrong usage, nothing written")}));
  return {survey, [] {},
          [values] {
            // The text starts as the default rounding's name, so there is a name to look up
            // without --rounding too.
            values->Options.Rounding = *RoundingNamed(values->Rounding);
            RunSurveyCommand(values->Options, stdout, stderr, ::isatty(STDERR_FILENO) != 0);
            // A normal return counts as done, so a failure has to leave RunSurveyCommand as an
            // exception.
            return kExitOk;
          }};
}
