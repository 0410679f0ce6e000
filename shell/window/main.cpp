#include <QAccessible>
#include <QApplication>
#include <QIcon>
#include <climits>
#include <csignal>
#include <cstdio>
#include <memory>
#include <string>
#include <unistd.h>

#include "generator/TaskCode.h"
#include "shell/files/ApplicationTitle.h"
#include "shell/files/Reporter.h"
#include "shell/files/StandardDescriptors.h"
#include "shell/run/Run.h"
#include "shell/state/ProgramState.h"
#include "shell/window/Display.h"
#include "shell/window/EndOfSession.h"
#include "shell/window/Icons.h"
#include "shell/window/QtReporter.h"
#include "shell/window/QuestUnit1.h"

namespace {

std::string ProgramPath(const char* argv0) {
  char path[PATH_MAX];
  const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
  return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : std::string(argv0);
}

}  // namespace

int main(int, char** argv) {
  // Before anything is opened: a closed stderr must not become the sheet,
  // nor the display's socket.
  OpenStandardDescriptors();
  // A display that goes away ends the process through Qt's exit(), where the
  // run still ends, and never by SIGPIPE on a write to its socket.
  std::signal(SIGPIPE, SIG_IGN);

  // Below this many free descriptors GLib aborts the process inside Qt's
  // start-up (it cannot make its wake-up pipes), and a few more are needed
  // for the five files and the display. The shortage is told here, before
  // any file is opened or emptied.
  constexpr int kDescriptorsNeeded = 12;
  if (!DescriptorsFree(kDescriptorsNeeded)) {
    std::fprintf(stderr, "quest: too few file descriptors: at least %d more must be free (ulimit -n)\n",
                 kDescriptorsNeeded);
    return kFatalExitCode;
  }

  // Qt's backing store receives a descriptor from the X server for each
  // shared-memory image; with none left to take it, it would wait for the
  // reply for good, deaf even to the end of the session. The window is small
  // enough to send its pixels through the socket.
  qputenv("QT_XCB_NO_MITSHM", "1");

  TDisplayProbe display;
  std::unique_ptr<QApplication> application;
  if (display.Available()) {
    // The command line is ignored, Qt's own options included: the program
    // behaves the same however it was started.
    static int ignoredArgc = 1;
    application = std::make_unique<QApplication>(ignoredArgc, argv);
    application->setWindowIcon(ProgramIcon());
    // The window alone decides when the run ends, not the last box closed.
    application->setQuitOnLastWindowClosed(false);
  }
  display.Release();  // Qt holds a connection of its own now

  TProgramState state;
  TQtReporter reporter(display.Available(), ApplicationTitle(ProgramPath(argv[0])));
  TRun run(state, reporter);
  // Qt ends the process with exit() when the display goes away, as at the
  // end of many sessions; the run must still end and write the sheet.
  run.EndAtProcessExit([&reporter] { reporter.DisplayLost(); });

  // Whatever Qt needs descriptors, threads or memory for is prepared before
  // the start-up opens the five files, so that a shortage ends the program
  // before the sheet is emptied, not after: the watch on the end of the
  // session, and the accessibility bridge, which starts a thread of its own
  // the first time a control gets a text.
  std::unique_ptr<TEndOfSession> endOfSession;
  if (display.Available()) {
    endOfSession = std::make_unique<TEndOfSession>();
    QAccessible::isActive();
  }

  int exitCode = 0;
  // After a failed start-up the window is never shown.
  if (run.StartUp()) {
    if (!display.Available()) {
      std::fprintf(stderr, "quest: cannot open a display: %s\n", display.Why().c_str());
      exitCode = 1;
    } else {
      auto form = std::make_unique<TForm1>(state, SystemClock(), reporter);
      form->show();
      form->activateWindow();
      exitCode = application->exec();
      form.reset();  // the window vanishes before the sheet is written
    }
  }
  return run.End(exitCode);
}
