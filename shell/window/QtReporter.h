#pragma once

#include <string>

#include "shell/files/Reporter.h"

// TQtReporter shows the core's reports as Qt message boxes: the warning, the
// error box under the application's title, and the fatal report. Without a
// display the fatal report goes to stderr alone.
class TQtReporter : public TReporter {
 public:
  TQtReporter(bool haveDisplay, std::string applicationTitle);

  void Warning(const std::string& text) override;
  void ErrorBox(const IoError& error) override;
  void FatalReport(const IoError& error) override;

  // The display has gone (the process is exiting): from now on every report
  // goes to stderr alone.
  void DisplayLost() { HaveDisplay = false; }

 private:
  bool HaveDisplay;
  std::string Title;
};
