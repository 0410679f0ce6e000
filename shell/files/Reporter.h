#pragma once

#include <cstdint>
#include <string>

#include "shell/files/IoError.h"

// TReporter is how the core speaks to the user. The window program shows
// dialogs; the tests record the calls; a program without a display prints.
class TReporter {
 public:
  virtual ~TReporter() = default;

  // The modal warning of a task code that did not convert; returns when the
  // user has closed it.
  virtual void Warning(const std::string& text) = 0;
  // An IoError that ended a window event: the box with the message (full
  // stop rule applied) under the application's title.
  virtual void ErrorBox(const IoError& error) = 0;
  // The report that ends a run whose start-up or end-of-run action failed.
  virtual void FatalReport(const IoError& error) = 0;
  // One line on stderr naming the operation, the file and the cause, which
  // the fatal report leaves out.
  virtual void LogFailure(const IoError& error);
};

inline constexpr int kFatalExitCode = 217;

// "Runtime error 217 at 0040A1F2": where is written as eight hex digits.
std::string FatalReportText(std::uint32_t where);
