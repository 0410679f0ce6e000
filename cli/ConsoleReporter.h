#pragma once

#include <string>

#include "shell/files/Reporter.h"

// TConsoleReporter speaks for the core where no window exists: the warning of
// a malformed code goes to stderr as one line (a sheet only drawn again to
// be compared speaks through TQuietReporter instead). Failures do not reach
// it: the run without a window returns them, and the issuer raises them as
// errors of the command.
class TConsoleReporter : public TReporter {
 public:
  void Warning(const std::string& text) override;
  void ErrorBox(const IoError& error) override;
  void FatalReport(const IoError& error) override;
};
