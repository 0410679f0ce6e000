/*
 * Writes failures to stderr and formats the fatal report's text.
 */
#include "shell/files/Reporter.h"

#include <cstdio>

void TReporter::LogFailure(const IoError& error) {
  std::fprintf(stderr, "quest: %s\n", DescribeFailure(error).c_str());
  std::fflush(stderr);
}

std::string FatalReportText(std::uint32_t where) {
  // The text takes 29 characters and its terminator, 30 bytes.
  char text[40];
  std::snprintf(text, sizeof text, "Runtime error %d at %08X", kFatalExitCode, static_cast<unsigned>(where));
  return text;
}
