// console/language.hpp: the language of the screens, chosen as gettext
// programs choose theirs.
//
// Every text of the program has a source language: the dialogue's is
// Japanese, the help's English.  A language with a translation
// (console/translations) shows every text in that language; the C locale,
// no setting and any other language show each text as it is written.
// Pure: the caller reads the environment and the command line.
#pragma once

#include <cstdint>
#include <string_view>

namespace console {

enum class Language : std::uint8_t {
  Source,    // every text as written: the dialogue Japanese, the help English
  English,   // po/en.po
  Japanese,  // po/ja.po
};

// The language that a language or locale name gives by its language part,
// before any '_', '.' or '@': "en", "en_GB" and "en_US.UTF-8" English,
// "ja" and "ja_JP.eucJP" Japanese; any other name Source.
[[nodiscard]] Language LanguageOfName(std::string_view name);

// What chooses the language: an unset variable is empty here.
struct LanguageSettings {
  std::string_view option;    // --lang's argument; empty when not given
  std::string_view language;  // LANGUAGE: a list of names, ':' between
  std::string_view all;       // LC_ALL
  std::string_view messages;  // LC_MESSAGES
  std::string_view lang;      // LANG
};

// The language of the screens: the option's, when given; else, in the
// locale that the first set and not empty of LC_ALL, LC_MESSAGES and LANG
// names, the first name in LANGUAGE that has a translation (Source when
// none has), or without LANGUAGE the locale's own.  In the C or POSIX
// locale (also with a character set, as C.UTF-8), or with no locale set,
// LANGUAGE does not count and the texts stay as written.
[[nodiscard]] Language ChooseLanguage(const LanguageSettings& settings);

}  // namespace console
