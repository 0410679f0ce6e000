#include "common/DecimalText.h"

#include <charconv>
#include <string>

#if defined(__cpp_lib_to_chars)

namespace {

std::string Chars(double value, std::chars_format format, int precision) {
  char text[64];
  const char* end = std::to_chars(text, text + sizeof text, value, format, precision).ptr;
  return std::string(text, static_cast<std::size_t>(end - text));
}

}  // namespace

std::string ScientificDecimal(double value, int decimals) {
  return Chars(value, std::chars_format::scientific, decimals);
}

std::string FixedDecimal(double value, int decimals) { return Chars(value, std::chars_format::fixed, decimals); }

std::string GeneralDecimal(double value, int digits) { return Chars(value, std::chars_format::general, digits); }

bool ParseDecimal(std::string_view text, double& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

#else

// A standard library without real-number to_chars and from_chars (emscripten's
// libc++ 13): printf's and strtod's, in the "C" locale, whose decimal point is
// a point, whatever locale the program is in.
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

namespace {

locale_t CLocale() {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t{});
  return c;
}

std::string Printed(const char* format, int precision, double value) {
  // printf has no variant that takes a locale: this thread's is the "C" one
  // while it writes.
  const locale_t previous = uselocale(CLocale());
  char text[64];
  std::snprintf(text, sizeof text, format, precision, value);
  uselocale(previous);
  return text;
}

}  // namespace

std::string ScientificDecimal(double value, int decimals) { return Printed("%.*e", decimals, value); }

std::string FixedDecimal(double value, int decimals) { return Printed("%.*f", decimals, value); }

std::string GeneralDecimal(double value, int digits) { return Printed("%.*g", digits, value); }

bool ParseDecimal(std::string_view text, double& value) {
  // What strtod takes and from_chars does not: blanks, a plus sign,
  // hexadecimal.
  if (text.empty() || text.front() == '+' || text.find_first_of(" \t\n\v\f\rxX") != std::string_view::npos) {
    return false;
  }
  const std::string whole(text);
  char* end = nullptr;
  value = strtod_l(whole.c_str(), &end, CLocale());
  return end == whole.c_str() + whole.size();
}

#endif
