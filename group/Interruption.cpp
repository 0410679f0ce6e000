/*
 * Keeps one pending signal number, 0 for none, which a handler sets and the steps poll; a hold
 * saves and clears it, then restores it unless a newer one came.
 */
#include "group/Interruption.h"

#include <csignal>

namespace {

volatile std::sig_atomic_t NotedSignal = 0;

}  // namespace

void NoteInterruption(int sig) { NotedSignal = sig; }

int NotedInterruption() { return NotedSignal; }

bool Interrupted() { return NotedSignal != 0; }

void ThrowIfInterrupted(const std::string& message) {
  if (Interrupted()) throw Interruption(message);
}

TInterruptionHold::TInterruptionHold() : Held(NotedSignal) { NotedSignal = 0; }

TInterruptionHold::~TInterruptionHold() {
  if (NotedSignal == 0) NotedSignal = Held;
}
