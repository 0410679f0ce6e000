// print in a quest-cli built without cairo (a cross build for a processor
// that Debian's cross packages give no cairo for): everything else works,
// and a PDF is refused before anything is written.
#include "common/GroupError.h"
#include "cli/Print.h"

TPrintResult PrintSheets(const TPrintRequest&, TFileSystem&) {
  throw GroupError("this quest-cli was built without cairo and cannot write a PDF");
}
