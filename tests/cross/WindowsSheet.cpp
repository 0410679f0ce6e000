// The window's run without the window, for Windows: draws the sheet for a
// surname and a code in the working folder, through the Windows file seam,
// as quest.exe does after "Сохранить" and "Выход". Prints what the window
// would have shown on stderr; the exit code is the run's (0 or 217).
// Usage: windows-sheet SURNAME [CODE]    (UTF-8 or the console's code page
// does not matter: the arguments are read in UTF-16)
#include <windows.h>

#include <cstdio>
#include <string>

#include "generator/Clock.h"
#include "generator/SaveAction.h"
#include "shell/files/Reporter.h"
#include "shell/files/WideText.h"
#include "common/Windows1251.h"
#include "shell/run/Run.h"
#include "shell/state/ProgramState.h"

namespace {

class TPrintingReporter : public TReporter {
 public:
  void Warning(const std::string& text) override { std::fprintf(stderr, "warning: %s\n", text.c_str()); }
  void ErrorBox(const IoError& error) override {
    std::fprintf(stderr, "error box: %s\n", MessageWithFullStop(IoErrorMessage(error.Code)).c_str());
  }
  void FatalReport(const IoError& error) override {
    std::fprintf(stderr, "fatal: %s\n", FatalReportText(error.Where).c_str());
  }
};

}  // namespace

int main() {
  int count = 0;
  wchar_t** arguments = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (arguments == nullptr || count < 2 || count > 3) {
    std::fprintf(stderr, "usage: windows-sheet SURNAME [CODE]\n");
    return 2;
  }
  const std::string surname = Utf8ToWindows1251(Utf8FromWide(arguments[1]));
  const std::string code = count == 3 ? Utf8ToWindows1251(Utf8FromWide(arguments[2])) : std::string();
  TProgramState state;
  TPrintingReporter reporter;
  return RunQuest(state, reporter, [&] {
    RunSaveAction(state, surname, code, SystemClock(), reporter);
    return 0;
  });
}
