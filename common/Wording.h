#pragma once

#include "common/Format.h"

// _() marks an operation's message for the catalogue and words it in the
// program's language (see Format.h). Include this header last, after every
// other header, so that the short macro name cannot clash with theirs.
#define _(text) Wording(text)
#define N_(text) text
