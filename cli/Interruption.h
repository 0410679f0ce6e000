#pragma once

#include "cli/CliError.h"

// SIGINT, SIGTERM and SIGHUP end an issue or a batch between two steps,
// never inside one: the handler only notes the signal, the steps ask for it,
// remove the hidden temporary files they made and raise Interruption, and
// main then ends the process by the same signal, as a shell expects.

// The failure that an interruption ends a command with.
struct Interruption : CliError {
  using CliError::CliError;
};

// Installs the handlers, except for a signal that the process was started
// with ignored. Until then a signal ends the process at once.
void CatchInterruptions();

// Notes sig as the handler does; 0 forgets a noted one.
void NoteInterruption(int sig);

// True once a signal has been noted.
bool Interrupted();

// Raises Interruption with message when a signal has been noted.
void ThrowIfInterrupted(const std::string& message);

// Ends the process by the noted signal, with its default action; returns
// when none was noted.
void EndIfInterrupted();

// Holds a noted signal back for its lifetime, for steps that must run to
// their end once begun; a signal noted before or during the hold is noted
// again when it ends.
class TInterruptionHold {
 public:
  TInterruptionHold();
  ~TInterruptionHold();
  TInterruptionHold(const TInterruptionHold&) = delete;
  TInterruptionHold& operator=(const TInterruptionHold&) = delete;

 private:
  int Held;
};
