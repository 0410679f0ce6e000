// print: sheets into a PDF, one A4 page each, with the plan of the networks.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "cli/Options.h"
#include "cli/Output.h"
#include "cli/Print.h"
#include "cli/Signals.h"
#include "cli/commands/Command.h"
#include "common/ShownText.h"
#include "cli/Translation.h"

namespace {

// Exit 2 when a file was refused, as verify does for a sheet it cannot check.
int Print(const TPrintRequest& request) {
  // Has to precede PrintSheets, so that interruptions are provided for while the PDF is being
  // made.
  CatchInterruptions();
  const TPrintResult result = PrintSheets(request);
  for (const TPrintNotice& notice : result.Notices) {
    // A refusal is printed as it stands, any other notice with "warning: " before it. Both go to
    // standard error.
    const std::string text = notice.Refused ? notice.Text : Format(_("warning: %s"), notice.Text.c_str());
    std::fprintf(stderr, "quest-cli: %s\n", text.c_str());
  }
  // The page count tells whether there is a PDF: zero pages means that none was written.
  if (result.Pages > 0) {
    PrintLine(
        Format(ngettext("%s: %zu page", "%s: %zu pages", result.Pages), ShownPath(request.Out).c_str(), result.Pages));
  } else {
    // The message blames --strict when a file was refused and --strict was given; a refusal
    // without it that leaves no pages is told as having no sheet to print.
    std::fprintf(stderr, "quest-cli: %s\n",
                 Format(result.AnyRefused && request.Strict ? _("%s: not written, a file was refused (--strict)")
                                                            : _("%s: not written, no sheet to print"),
                        ShownPath(request.Out).c_str())
                     .c_str());
  }
  // Refusals alone decide: 3 pages printed and one file refused still gives kExitUnusable.
  return result.AnyRefused ? kExitUnusable : kExitOk;
}

// Sheets and Out hold the texts as typed; they become paths in the request when the command runs.
struct TPrintValues {
  TPrintRequest Request;
  std::vector<std::string> Sheets;
  std::string Out;
};

}  // namespace

TCommand AddPrintCommand(CLI::App& app) {
  const auto values = std::make_shared<TPrintValues>();
  CLI::App* print =
      app.add_subcommand("print", _("print sheets into a PDF, one A4 page each, with the plan of the networks"));
  print->add_option("sheets", values->Sheets, _("print these task sheets, Windows-1251 or re-saved as UTF-8"))
      ->type_name(_("SHEET"))
      ->required();
  AddOption(*print, "--out", values->Out)->required();
  AddSwitch(*print, "--force", values->Request.Force);
  AddSwitch(*print, "--strict", values->Request.Strict);
  print->footer(Footer(
      "", {N_("done"), N_("failed"), N_("a file is not a task sheet (the others are printed unless --strict)")}));
  return {print, [] {},
          [values] {
            // Appends to the request, so the function is good for one run: a second would list the
            // same sheets twice.
            for (const std::string& sheet : values->Sheets) values->Request.Sheets.push_back(TextPath(sheet));
            values->Request.Out = TextPath(values->Out);
            return Print(values->Request);
          }};
}
