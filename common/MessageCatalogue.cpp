/*
 * Looks messages up by their English text in the catalogue that UseCatalogue sets, and falls back
 * to the English.
 */
#include "common/MessageCatalogue.h"

#include <string_view>
#include <unordered_map>

#include "common/Format.h"

namespace {

const TMessageCatalogue* Catalogue = nullptr;

const TCatalogueEntry* Find(const char* id) {
  static std::unordered_map<std::string_view, const TCatalogueEntry*> index;
  static const TMessageCatalogue* indexed = nullptr;
  // The index is rebuilt only for another catalogue; both callers rule out null first, since the
  // loop reads through Catalogue.
  if (indexed != Catalogue) {
    index.clear();
    for (std::size_t i = 0; i < Catalogue->Count; ++i) index.emplace(Catalogue->Entries[i].Id, &Catalogue->Entries[i]);
    indexed = Catalogue;
  }
  const auto found = index.find(id);
  return found == index.end() ? nullptr : found->second;
}

}  // namespace

const char* CatalogueText(const char* text) {
  const TCatalogueEntry* entry = Catalogue ? Find(text) : nullptr;
  return entry ? entry->Forms[0] : text;
}

const char* CataloguePlural(const char* singular, const char* plural, unsigned long n) {
  const TCatalogueEntry* entry = Catalogue ? Find(singular) : nullptr;
  if (entry == nullptr) return n == 1 ? singular : plural;
  const unsigned long form = Catalogue->PluralForm(n);
  // A form number past the array, or one whose slot is null, falls back to the first form.
  return form < 4 && entry->Forms[form] ? entry->Forms[form] : entry->Forms[0];
}

void UseCatalogue(const TMessageCatalogue* catalogue) {
  Catalogue = catalogue;
  SetWording({CatalogueText, CataloguePlural});
}
