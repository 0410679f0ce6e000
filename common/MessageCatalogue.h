#pragma once

#include <cstddef>

// Messages in the user's language from a catalogue compiled into the program,
// for the builds without gettext (the page, Windows): their build turns a
// language's .po file into a table (web/MessageTable.mjs), so that they word
// messages as quest-cli on Linux does in that language.

struct TCatalogueEntry {
  const char* Id;        // the English text, the singular's for a plural
  const char* Forms[4];  // the translation; for a plural one a form, the rest null
};

struct TMessageCatalogue {
  unsigned long (*PluralForm)(unsigned long n);
  const TCatalogueEntry* Entries;
  std::size_t Count;
};

// Words messages by catalogue (the core's through SetWording as well); null:
// in English, as written.
void UseCatalogue(const TMessageCatalogue* catalogue);

// text, or the plural form for n, in the catalogue's language; the English
// when the catalogue lacks it or none is in use.
const char* CatalogueText(const char* text);
const char* CataloguePlural(const char* singular, const char* plural, unsigned long n);
