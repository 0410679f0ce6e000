/*
 * Words messages through a replaceable pair of lookups and builds formatted texts and shortened
 * lists from them. Until SetWording is called, texts come back as given and the plural is chosen
 * by n == 1. The pair is shared by the whole program, and a change affects only later calls.
 */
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
  // The measuring pass uses up its argument list, so the writing pass needs a copy taken before
  // it.
  va_list again;
  va_copy(again, arguments);
  const int length = std::vsnprintf(nullptr, 0, format, arguments);
  va_end(arguments);
  std::string text;
  // A formatting error (negative) and an empty result both give an empty text.
  if (length > 0) {
    // One more byte for the terminating zero that vsnprintf writes, cut off again below.
    text.resize(static_cast<std::size_t>(length) + 1);
    std::vsnprintf(text.data(), text.size(), format, again);
    text.resize(static_cast<std::size_t>(length));
  }
  va_end(again);
  return text;
}

namespace {

// The shown items of a list of total items, and how many more it holds.
std::string Listed(const std::vector<std::string>& shown, std::size_t total, const char* lastJoin) {
  std::string text;
  for (std::size_t k = 0; k < shown.size(); ++k) {
    // lastJoin stands only before the true last item: two of two give "a and b" with " and ", two
    // of five "a, b and 3 more".
    text += (k == 0 ? "" : k + 1 == total ? lastJoin : ", ") + shown[k];
  }
  if (total > shown.size()) {
    const std::size_t more = total - shown.size();
    text += ' ';
    text += Format(WordingPlural("and %zu more", "and %zu more", more), more);
  }
  return text;
}

}  // namespace

std::string ListText(const std::vector<std::string>& items, std::size_t listed, const char* lastJoin) {
  if (items.size() <= listed) return Listed(items, items.size(), lastJoin);
  return Listed({items.begin(), items.begin() + static_cast<std::ptrdiff_t>(listed)}, items.size(), lastJoin);
}

std::string NumberListText(const std::vector<std::size_t>& numbers, std::size_t listed) {
  std::vector<std::string> shown;
  // Only the numbers shown are converted; the full count still goes to Listed for the remainder.
  for (std::size_t k = 0; k < numbers.size() && k < listed; ++k) shown.push_back(std::to_string(numbers[k]));
  return Listed(shown, numbers.size(), ", ");
}
