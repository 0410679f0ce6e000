/*
 * Turns each report into one line of text and appends it to Calls, opening no box, so that tests
 * can compare the reports and their order.
 */
#pragma once

#include <string>
#include <vector>

#include "shell/files/IoError.h"
#include "shell/files/Reporter.h"

// Records what the core would have shown, in order, as "kind: text".
class TRecordingReporter : public TReporter {
 public:
  std::vector<std::string> Calls;

  void Warning(const std::string& text) override { Calls.push_back("warning: " + text); }
  void ErrorBox(const IoError& error) override {
    // Only the error's code reaches this text.
    Calls.push_back("error box: " + MessageWithFullStop(IoErrorMessage(error.Code)));
  }
  void FatalReport(const IoError& error) override { Calls.push_back("fatal: " + FatalReportText(error.Where)); }
  void LogFailure(const IoError& error) override { Calls.push_back("log: " + DescribeFailure(error)); }
};
