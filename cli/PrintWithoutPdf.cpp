// print in a quest-cli built without cairo (a cross build for a processor
// that Debian's cross packages give no cairo for, and Windows): everything
// else works, and a PDF is refused before anything is written, with the way
// to one that remains.
#include "common/GroupError.h"
#include "cli/Print.h"
#include "cli/Translation.h"

TPrintResult PrintSheets(const TPrintRequest&, TFileSystem&) {
  throw GroupError(
      _("this quest-cli was built without cairo and cannot write a PDF; the page prints a sheet instead "
        "(its \"Print\" button)"));
}
