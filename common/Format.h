#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <vector>

// printf into a string. Translations may reorder the arguments ("%2$s ...
// %1$s"), which is why this and not concatenation builds every message.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The teacher's operations word their messages in English and the program
// that calls them decides the language: it installs its catalogue's lookups
// with SetWording (quest-cli: gettext), and until it does, the English
// stands. common/Wording.h gives the operations' own files the short names.

// The text in the program's language.
const char* Wording(const char* text);
// The singular or the plural form for n, in the program's language.
const char* WordingPlural(const char* singular, const char* plural, unsigned long n);

struct TWordingLookups {
  const char* (*Text)(const char* text);
  const char* (*Plural)(const char* singular, const char* plural, unsigned long n);
};
void SetWording(const TWordingLookups& lookups);

// Items named in a message: "3, 7, 12", or with lastJoin before the last one
// ("a, b and c"); past listed items, the first ones and "and N more", so that
// a hostile input's million items never make a million-item message.
std::string ListText(const std::vector<std::string>& items, std::size_t listed = 10, const char* lastJoin = ", ");
// The same for numbers, as lines and codes are named.
std::string NumberListText(const std::vector<std::size_t>& numbers,
                           std::size_t listed = std::numeric_limits<std::size_t>::max());
