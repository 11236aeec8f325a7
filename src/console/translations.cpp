// console/translations.cpp: the program's texts in the learner's language.
#include "console/translations.hpp"

#include <cstddef>

#include "po/en.hpp"
#include "po/ja.hpp"

namespace console {

namespace {

using EnglishCatalogue = PoCatalogue<po::English>;
using JapaneseCatalogue = PoCatalogue<po::Japanese>;

}  // namespace

CatalogueView CatalogueOf(Language language) {
  switch (language) {
  case Language::Source: break;
  case Language::English: return ViewOf(EnglishCatalogue::table);
  case Language::Japanese: return ViewOf(JapaneseCatalogue::table);
  }
  // Language::Source ends here: the empty view gives Translate nothing to search, so it returns
  // the source.
  return {};
}

std::string_view Translate(Language language, std::string_view source) {
  const CatalogueView catalogue = CatalogueOf(language);
  for (std::size_t i = 0; i < catalogue.entries.size(); ++i) {
    const Translation t = TranslationAt(catalogue, i);
    // Compares contents, not addresses, entry by entry; the first match wins.
    if (t.source == source) return t.text;
  }
  // This is the caller's own view, so it stays valid only as long as the caller's bytes do.
  return source;
}

}  // namespace console
