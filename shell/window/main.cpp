#include <QApplication>
#include <QIcon>
#include <climits>
#include <cstdio>
#include <memory>
#include <string>
#include <unistd.h>

#include "generator/TaskCode.h"
#include "shell/files/ApplicationTitle.h"
#include "shell/window/Display.h"
#include "shell/window/EndOfSession.h"
#include "shell/state/ProgramState.h"
#include "shell/window/QtReporter.h"
#include "shell/window/QuestUnit1.h"
#include "shell/run/Run.h"

namespace {

std::string ProgramPath(const char* argv0) {
  char path[PATH_MAX];
  const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
  return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : std::string(argv0);
}

}  // namespace

int main(int, char** argv) {
  std::string noDisplay;
  const bool haveDisplay = DisplayAvailable(noDisplay);
  std::unique_ptr<QApplication> application;
  if (haveDisplay) {
    // The command line is ignored, Qt's own options included: the program
    // behaves the same however it was started.
    static int ignoredArgc = 1;
    application = std::make_unique<QApplication>(ignoredArgc, argv);
    application->setWindowIcon(QIcon(kProgramIconPath));
    // The window alone decides when the run ends, not the last box closed.
    application->setQuitOnLastWindowClosed(false);
  }

  TProgramState state;
  TQtReporter reporter(haveDisplay, ApplicationTitle(ProgramPath(argv[0])));
  return RunQuest(state, reporter, [&]() -> int {
    if (!haveDisplay) {
      std::fprintf(stderr, "quest: cannot open a display: %s\n", noDisplay.c_str());
      return 1;
    }
    TEndOfSession endOfSession;
    auto form = std::make_unique<TForm1>(state, SystemClock(), reporter);
    form->show();
    form->activateWindow();
    const int exitCode = application->exec();
    form.reset();  // the window vanishes before the sheet is written
    return exitCode;
  });
}
