#pragma once

// The two lookups of gettext that quest-cli calls, for the Windows build,
// where there is no libintl: the same po/ru.po compiled into the program as a
// table (cli/TranslationWindows.cpp chooses it), so that the messages are the
// Linux program's in either language.
#include "common/MessageCatalogue.h"

inline const char* gettext(const char* text) { return CatalogueText(text); }
inline const char* ngettext(const char* singular, const char* plural, unsigned long n) {
  return CataloguePlural(singular, plural, n);
}
