#pragma once

#include <cstddef>

// The core's messages in the page's language. The page's build turns each
// language's .po file into a catalogue (web/MessageTable.mjs), so that the
// page words the core's messages as quest-cli does in that language.

struct TCatalogueEntry {
  const char* Id;        // the English text, the singular's for a plural
  const char* Forms[4];  // the translation; for a plural one a form, the rest null
};

struct TMessageCatalogue {
  unsigned long (*PluralForm)(unsigned long n);
  const TCatalogueEntry* Entries;
  std::size_t Count;
};

extern const TMessageCatalogue kRussianMessages;

// Words the core's messages by catalogue; null: in English, as written.
void UseCatalogue(const TMessageCatalogue* catalogue);
