/*
 * Turns doubles into decimal text and back, with "." as the point whatever the locale. One of two
 * sets of the same four functions is compiled, chosen by whether the library has real-number
 * to_chars. The three formatters share one helper in each set and differ only in the notation they
 * pass to it.
 */
#include "shell/files/DecimalText.h"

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

// Here the precision counts significant digits, not decimals: 1234.5 with 3 gives "1.23e+03".
std::string GeneralDecimal(double value, int digits) { return Chars(value, std::chars_format::general, digits); }

bool ParseDecimal(std::string_view text, double& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be consumed: "1.5x" is refused, though value already holds 1.5 by then.
  return error == std::errc() && end == text.data() + text.size();
}

#else

// A standard library without real-number to_chars and from_chars (emscripten's
// libc++ 13): printf's and strtod's, with the locale's decimal point taken
// out and put in.
#include <clocale>
#include <cstdio>
#include <cstdlib>

namespace {

std::string LocalePoint() {
  const std::lconv* numbers = std::localeconv();
  return numbers != nullptr && numbers->decimal_point != nullptr ? numbers->decimal_point : ".";
}

std::string Printed(const char* format, int precision, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, precision, value);
  std::string result(text);
  const std::string point = LocalePoint();
  if (point != ".") {
    // Text without a point, such as "3" from zero decimals, stays as printed; under a comma locale
    // "3,14" becomes "3.14".
    const std::size_t at = result.find(point);
    if (at != std::string::npos) result.replace(at, point.size(), ".");
  }
  return result;
}

}  // namespace

std::string ScientificDecimal(double value, int decimals) { return Printed("%.*e", decimals, value); }

std::string FixedDecimal(double value, int decimals) { return Printed("%.*f", decimals, value); }

std::string GeneralDecimal(double value, int digits) { return Printed("%.*g", digits, value); }

bool ParseDecimal(std::string_view text, double& value) {
  std::string local(text);
  const std::size_t at = local.find('.');
  if (at != std::string::npos) local.replace(at, 1, LocalePoint());
  // strtod skips leading blanks, and for empty text it stops where it began, which the end test
  // below would accept as a number.
  if (local.empty() || local.find_first_of(" \t\n") != std::string::npos) return false;
  char* end = nullptr;
  value = std::strtod(local.c_str(), &end);
  return end == local.c_str() + local.size();
}

#endif
