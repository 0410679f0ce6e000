#pragma once

#include "common/GroupError.h"

// An interruption ends an issue or a batch between two steps, never inside
// one: whoever catches the signal (the command line's handler) only notes it,
// the steps ask for it, remove the hidden temporary files they made and raise
// Interruption, and the caller then ends as the signal asks.

// The failure that an interruption ends an operation with.
struct Interruption : GroupError {
  using GroupError::GroupError;
};

// Notes sig (safe from a signal handler); 0 forgets a noted one.
void NoteInterruption(int sig);

// The signal noted, or 0.
int NotedInterruption();

// True once a signal has been noted.
bool Interrupted();

// Raises Interruption with message when a signal has been noted.
void ThrowIfInterrupted(const std::string& message);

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
