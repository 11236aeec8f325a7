// console/translations.hpp: the program's texts in the learner's language.
//
// The translations come from the PO files po/en.po (the Japanese dialogue
// in English) and po/ja.po (the English help in Japanese), made into tables
// at compile time (console/po_file.hpp).  A text is found by its source, as
// gettext finds it by its msgid: a text without a translation, as the
// result log's own texts, which stay Japanese in every language, shows as
// it is written.
#pragma once

#include <string_view>

#include "console/language.hpp"
#include "console/po_file.hpp"

namespace console {

// The translations into language, in the order of its PO file (none for
// Language::Source): each its name (the msgctxt), its source and its text,
// both CP932 and NUL-terminated in static storage, as TranslationAt gives
// them.
[[nodiscard]] CatalogueView CatalogueOf(Language language);

// What shows source (one of the texts of console/messages, or a paragraph
// of the help) in language: its translation, else source itself.
[[nodiscard]] std::string_view Translate(Language language,
                                         std::string_view source);

}  // namespace console
