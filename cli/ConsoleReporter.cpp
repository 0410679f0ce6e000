#include "cli/ConsoleReporter.h"

#include <cstdio>

void TConsoleReporter::Warning(const std::string& text) {
  if (Quiet) return;
  std::fprintf(stderr, "quest-cli: warning: %s\n", text.c_str());
  std::fflush(stderr);
}

void TConsoleReporter::ErrorBox(const IoError& error) { LogFailure(error); }

void TConsoleReporter::FatalReport(const IoError& error) { LogFailure(error); }
