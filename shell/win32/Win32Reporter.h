#pragma once

#include <windows.h>

#include <string>

#include "shell/files/Reporter.h"

// The core's reports as Windows shows them: the warning and the error box
// modal to the main window while it is there, the fatal report as a plain
// message box of its own. What the fatal report leaves out goes to stderr,
// where a console or a redirection can read it.
class TWin32Reporter : public TReporter {
 public:
  explicit TWin32Reporter(std::wstring applicationTitle);

  // The window the boxes belong to, or none once it is gone.
  void SetOwner(HWND owner) { Owner = owner; }

  void Warning(const std::string& text) override;
  void ErrorBox(const IoError& error) override;
  void FatalReport(const IoError& error) override;

 private:
  std::wstring Title;
  HWND Owner = nullptr;
};

// The application's title from the program file's path: its name without
// the folder, cut before the first "." ("C:\\quest\\QUEST.EXE" gives "Quest").
std::wstring ApplicationTitleOf(const std::wstring& programPath);
