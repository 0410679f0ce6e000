/*
 * Turns SIGTERM, SIGHUP and the session manager's request into a normal exit from the event loop.
 * A signal's byte travels through a socket pair to the notifier, whose slot drains it and calls
 * EndRun.
 */
#include "shell/window/EndOfSession.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// At file scope because a signal handler receives no object, so only one TEndOfSession may exist
// at a time.
int SignalPipe[2] = {-1, -1};

void OnSignal(int) {
  const char byte = 1;
  // Only async-signal-safe work here; errno is preserved for the interrupted code.
  const int saved = errno;
  [[maybe_unused]] const ssize_t ignored = ::write(SignalPipe[1], &byte, 1);
  errno = saved;
}

void EndRun() { QCoreApplication::exit(0); }

}  // namespace

TEndOfSession::TEndOfSession(QObject* parent) : QObject(parent) {
  // Non-blocking at both ends: a full buffer cannot stall the handler, and the draining read
  // returns once empty.
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, SignalPipe) == 0) {
    Notifier = new QSocketNotifier(SignalPipe[0], QSocketNotifier::Read, this);
    connect(Notifier, &QSocketNotifier::activated, this, &TEndOfSession::SignalArrived);
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
  }
  if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    connect(gui, &QGuiApplication::commitDataRequest, this, [] { EndRun(); });
  }
}

TEndOfSession::~TEndOfSession() {
  // Default actions return before the descriptors close, so OnSignal cannot write to a closed or
  // reused number.
  std::signal(SIGTERM, SIG_DFL);
  std::signal(SIGHUP, SIG_DFL);
  delete Notifier;
  Notifier = nullptr;
  for (int& fd : SignalPipe) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
}

void TEndOfSession::SignalArrived() {
  char bytes[16];
  while (::read(SignalPipe[0], bytes, sizeof bytes) > 0) {
  }
  EndRun();
}
