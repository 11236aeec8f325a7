// console/translations.cpp: the program's texts in the learner's language.
#include "console/translations.hpp"

#include "po/en.hpp"
#include "po/ja.hpp"

namespace console {

namespace {

using EnglishCatalogue = PoCatalogue<po::English>;
using JapaneseCatalogue = PoCatalogue<po::Japanese>;

}  // namespace

std::span<const Translation> TranslationsInto(Language language) {
  switch (language) {
  case Language::Source: break;
  case Language::English: return EnglishCatalogue::translations;
  case Language::Japanese: return JapaneseCatalogue::translations;
  }
  return {};
}

std::string_view Translate(Language language, std::string_view source) {
  for (const Translation& t : TranslationsInto(language)) {
    if (t.source == source) return t.text;
  }
  return source;
}

}  // namespace console
