#pragma once

#include "group/Interruption.h"

// SIGINT, SIGTERM and SIGHUP end a command between two steps: the handler
// only notes the signal (group/Interruption.h), and main then ends the
// process by the same signal, as a shell expects.

// Installs the handlers, except for a signal that the process was started
// with ignored. Until then a signal ends the process at once.
void CatchInterruptions();

// Ends the process by the noted signal, with its default action; returns
// when none was noted.
void EndIfInterrupted();
