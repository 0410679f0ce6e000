#include <windows.h>

#include <csignal>
#include <cstdio>

#include "cli/Signals.h"

// Windows has no SIGHUP or SIGTERM for a console program: Ctrl+C, Ctrl+Break
// and the console's closing come to a handler of the console's own, on a
// thread of their own, and are noted as SIGINT. The process then ends with
// the code Windows gives a program ended by Ctrl+C.

namespace {

BOOL WINAPI NoteControl(DWORD) {
  NoteInterruption(SIGINT);
  return TRUE;
}

}  // namespace

void CatchInterruptions() { SetConsoleCtrlHandler(NoteControl, TRUE); }

void EndIfInterrupted() {
  if (NotedInterruption() == 0) return;
  std::fflush(nullptr);
  ExitProcess(STATUS_CONTROL_C_EXIT);
}
