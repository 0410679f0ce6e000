// quest.exe: the start-up action, the window, the end of the run and the
// exit code, as the Qt program has them, with Windows's own window.
#include <windows.h>

#include "generator/Clock.h"
#include "shell/run/Run.h"
#include "shell/state/ProgramState.h"
#include "shell/win32/QuestUnit1.h"
#include "shell/win32/Win32Reporter.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  // The window scales itself with the screen's resolution; Windows must not
  // stretch its pixels as well.
  ::SetProcessDPIAware();
  wchar_t path[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, path, MAX_PATH);

  // The command line is ignored.
  TProgramState state;
  TWin32Reporter reporter(ApplicationTitleOf(path));
  TRun run(state, reporter);
  int exitCode = 0;
  // After a failed start-up the window is never shown.
  if (run.StartUp()) {
    TForm1 form(state, SystemClock(), reporter, [&run, &reporter] {
      // The end of the session: the window is gone, the run ends now.
      reporter.SetOwner(nullptr);
      ::ExitProcess(static_cast<UINT>(run.End(0)));
    });
    if (form.Show()) {
      reporter.SetOwner(form.Handle());
      form.RunEventLoop();
    } else {
      exitCode = 1;
    }
    reporter.SetOwner(nullptr);
  }
  ::ExitProcess(static_cast<UINT>(run.End(exitCode)));
}
