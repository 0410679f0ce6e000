#include <cerrno>
#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <unistd.h>

#include "cli/Translation.h"

namespace {

bool DecimalComma = false;

}  // namespace

std::filesystem::path OwnExecutable() {
  std::error_code error;
  std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path() : path;
}

void StartTranslation() {
  std::setlocale(LC_ALL, "");
  const std::lconv* numbers = std::localeconv();
  DecimalComma = numbers != nullptr && numbers->decimal_point != nullptr && std::string(numbers->decimal_point) == ",";
  std::setlocale(LC_NUMERIC, "C");
  const std::filesystem::path executable = OwnExecutable();
  // Without its own path the program still finds catalogues installed where
  // it was configured to go.
  const std::filesystem::path folder =
      executable.empty() ? std::filesystem::path(QUEST_INSTALLED_LOCALE_FOLDER) : LocaleFolder(executable);
  bindtextdomain(kTextDomain, folder.c_str());
  textdomain(kTextDomain);
  // The teacher's operations speak through the same catalogue.
  SetWording({[](const char* text) -> const char* { return gettext(text); },
              [](const char* singular, const char* plural, unsigned long n) -> const char* {
                return ngettext(singular, plural, n);
              }});
}

bool LocaleHasDecimalComma() { return DecimalComma; }
