// The group library's messages in Russian on the Russian page: quest-cli's
// catalogue (po/ru.po, compiled by msgfmt into the page) looked up as gettext
// looks it up. emscripten's C library has gettext, but it maps the catalogue
// into memory, which emscripten 3.1.6 cannot do for a file of its memory file
// system; reading the compiled catalogue takes a binary search.
#include <emscripten/emscripten.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "group/Format.h"

namespace {

constexpr const char* kRussianCatalogue = "/quest/locale/ru.mo";

// The only plural rule the page knows, Russian's as po/ru.po's header gives
// it: a catalogue with another is not used, and the English stands.
constexpr std::string_view kRussianPlurals =
    "Plural-Forms: nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 "
    ": 2);";

unsigned long RussianPlural(unsigned long n) {
  return n % 10 == 1 && n % 100 != 11 ? 0 : n % 10 >= 2 && n % 10 <= 4 && (n % 100 < 10 || n % 100 >= 20) ? 1 : 2;
}

// A compiled catalogue (msgfmt's .mo): a header, then the originals' and the
// translations' tables of (length, offset), the originals sorted.
struct TCatalogue {
  std::string Bytes;
  std::uint32_t Count = 0;
  std::uint32_t Originals = 0;
  std::uint32_t Translations = 0;

  std::uint32_t Word(std::uint32_t at) const {
    std::uint32_t word = 0;
    if (at <= Bytes.size() - 4) std::memcpy(&word, Bytes.data() + at, 4);
    return word;
  }
  // The string a table entry points to; empty when it points outside.
  std::string_view Entry(std::uint32_t table, std::uint32_t index) const {
    const std::uint32_t length = Word(table + 8 * index), offset = Word(table + 8 * index + 4);
    if (offset >= Bytes.size() || length >= Bytes.size() - offset) return {};
    return {Bytes.data() + offset, length};
  }
  // The translation of original (its singular for a plural), whole: a
  // plural's forms are separated by nulls. Empty when there is none. Each
  // string ends in a null; a plural's original is the singular, a null, the
  // plural, so that strcmp compares the singular, as msgfmt sorted them.
  std::string_view Find(const char* original) const {
    std::uint32_t low = 0, high = Count;
    while (low < high) {
      const std::uint32_t middle = low + (high - low) / 2;
      const std::string_view entry = Entry(Originals, middle);
      if (entry.data() == nullptr) return {};
      const int order = std::strcmp(original, entry.data());
      if (order == 0) return Entry(Translations, middle);
      if (order < 0) high = middle;
      else low = middle + 1;
    }
    return {};
  }
} Catalogue;

const char* English(const char* text) { return text; }
const char* EnglishPlural(const char* singular, const char* plural, unsigned long n) {
  return n == 1 ? singular : plural;
}

const char* Russian(const char* text) {
  const std::string_view found = Catalogue.Find(text);
  return found.empty() ? text : found.data();
}

const char* RussianPlural(const char* singular, const char* plural, unsigned long n) {
  std::string_view forms = Catalogue.Find(singular);
  if (forms.empty()) return EnglishPlural(singular, plural, n);
  for (unsigned long form = RussianPlural(n); form > 0; --form) {
    const std::size_t end = forms.find('\0');
    if (end == std::string_view::npos) return EnglishPlural(singular, plural, n);
    forms.remove_prefix(end + 1);
  }
  return forms.data();
}

bool LoadRussian() {
  if (!Catalogue.Bytes.empty()) return true;
  std::FILE* file = std::fopen(kRussianCatalogue, "rb");
  if (file == nullptr) return false;
  std::string bytes;
  char buffer[8192];
  for (std::size_t count; (count = std::fread(buffer, 1, sizeof buffer, file)) > 0;) bytes.append(buffer, count);
  std::fclose(file);
  TCatalogue catalogue;
  catalogue.Bytes = std::move(bytes);
  if (catalogue.Bytes.size() < 28 || catalogue.Word(0) != 0x950412de) return false;
  catalogue.Count = catalogue.Word(8);
  catalogue.Originals = catalogue.Word(12);
  catalogue.Translations = catalogue.Word(16);
  // The header is the translation of the empty original, the first.
  if (catalogue.Count == 0 || !catalogue.Entry(catalogue.Originals, 0).empty() ||
      catalogue.Entry(catalogue.Translations, 0).find(kRussianPlurals) == std::string_view::npos) {
    return false;
  }
  Catalogue = std::move(catalogue);
  return true;
}

}  // namespace

extern "C" {

// The group library's messages in Russian (russian non-zero), when the
// catalogue is there and readable, else in English. Returns whether Russian.
EMSCRIPTEN_KEEPALIVE int quest_group_language(int russian) {
  if (russian != 0 && LoadRussian()) {
    SetWording({Russian, RussianPlural});
    return 1;
  }
  SetWording({English, EnglishPlural});
  return 0;
}

}  // extern "C"
