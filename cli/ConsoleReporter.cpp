#include "cli/ConsoleReporter.h"

#include <cstdio>

#include "cli/Translation.h"

void TConsoleReporter::Warning(const std::string& text) {
  // The text is the core's, the words the window shows; only the frame is ours.
  std::fprintf(stderr, "quest-cli: %s\n", Format(_("warning: %s"), text.c_str()).c_str());
  std::fflush(stderr);
}

void TConsoleReporter::ErrorBox(const IoError& error) { LogFailure(error); }

void TConsoleReporter::FatalReport(const IoError& error) { LogFailure(error); }
