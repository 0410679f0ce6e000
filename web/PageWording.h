#pragma once

#include "common/MessageCatalogue.h"

// The core's messages in the page's language: the page's build turns each
// language's .po file into a catalogue (web/MessageTable.mjs), so that the
// page words the core's messages as quest-cli does in that language.

extern const TMessageCatalogue kRussianMessages;
