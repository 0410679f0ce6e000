#include "cli/Signals.h"

#include <csignal>
#include <cstdio>

namespace {

extern "C" void NoteSignal(int sig) { NoteInterruption(sig); }

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

}  // namespace

void CatchInterruptions() {
  struct sigaction action {};
  action.sa_handler = NoteSignal;
  sigemptyset(&action.sa_mask);
  // Calls restart: a step runs to its end and the signal is seen after it.
  action.sa_flags = SA_RESTART;
  for (const int sig : kSignals) {
    // A signal ignored from the start (nohup, a background job) stays so.
    struct sigaction previous {};
    if (sigaction(sig, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
    sigaction(sig, &action, nullptr);
  }
}

void EndIfInterrupted() {
  const int sig = NotedInterruption();
  if (sig == 0) return;
  std::fflush(nullptr);
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}
