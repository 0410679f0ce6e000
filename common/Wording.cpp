#include "common/Wording.h"

#include <cstdarg>
#include <cstdio>

namespace {

const char* English(const char* text) { return text; }

const char* EnglishPlural(const char* singular, const char* plural, unsigned long n) {
  return n == 1 ? singular : plural;
}

TWordingLookups Lookups{English, EnglishPlural};

}  // namespace

const char* Wording(const char* text) { return Lookups.Text(text); }

const char* WordingPlural(const char* singular, const char* plural, unsigned long n) {
  return Lookups.Plural(singular, plural, n);
}

void SetWording(const TWordingLookups& lookups) { Lookups = lookups; }

std::string Format(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  va_list again;
  va_copy(again, arguments);
  const int length = std::vsnprintf(nullptr, 0, format, arguments);
  va_end(arguments);
  std::string text;
  if (length > 0) {
    text.resize(static_cast<std::size_t>(length) + 1);
    std::vsnprintf(text.data(), text.size(), format, again);
    text.resize(static_cast<std::size_t>(length));
  }
  va_end(again);
  return text;
}
