#include <windows.h>

#include <clocale>
#include <cstdlib>
#include <string>
#include <string_view>

#include "cli/Translation.h"

// Windows has no gettext: the Russian catalogue is po/ru.po compiled into the
// program (web/MessageTable.mjs), and the language is gettext's choice, the
// variables first (LANGUAGE, LC_ALL, LC_MESSAGES, LANG), then the language
// of the user's Windows.

extern const TMessageCatalogue kRussianMessages;

namespace {

bool DecimalComma = false;

bool WantsRussian() {
  for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return std::string_view(value).substr(0, 2) == "ru";
  }
  return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_RUSSIAN;
}

}  // namespace

std::filesystem::path OwnExecutable() {
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    if (length == 0) return {};
    if (length < name.size()) return std::filesystem::path(name.substr(0, length));
    name.resize(name.size() * 2);
  }
}

void StartTranslation() {
  std::setlocale(LC_ALL, "");
  const std::lconv* numbers = std::localeconv();
  DecimalComma = numbers != nullptr && numbers->decimal_point != nullptr && std::string(numbers->decimal_point) == ",";
  std::setlocale(LC_NUMERIC, "C");
  // The teacher's operations speak through the same catalogue.
  UseCatalogue(WantsRussian() ? &kRussianMessages : nullptr);
}

bool LocaleHasDecimalComma() { return DecimalComma; }
