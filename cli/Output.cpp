#include "cli/Output.h"

#include <cstdio>
#include <filesystem>

#include "group/ReferenceCheck.h"
#include "common/GroupError.h"
#include "group/Placement.h"
#include "common/ShownText.h"
#include "shell/state/ProgramState.h"
#include "cli/Translation.h"

namespace {

std::string Explain(const std::exception& error) {
  std::string text = error.what();
  if (dynamic_cast<const MissingReferenceFile*>(&error) == nullptr) return text;
  const std::filesystem::path samples = SampleDataFolder(OwnExecutable());
  if (TargetKind(samples / kCityFileName, SystemFileSystem()) == TTargetKind::RegularFile) {
    return text + "; " +
           Format(_("give the folder of the four reference files with --data DIR (sample files are in %s)"),
                  ShownPath(samples).c_str());
  }
  return text + "; " + _("give the folder of the four reference files with --data DIR");
}

}  // namespace

void PrintLine(const std::string& line) {
  std::fputs(line.c_str(), stdout);
  std::fputc('\n', stdout);
}

void PrintError(const std::exception& error) {
  std::fflush(stdout);
  std::fprintf(stderr, "quest-cli: %s\n", Explain(error).c_str());
}
