// console/language.cpp: the language of the screens, chosen as gettext
// programs choose theirs.
#include "console/language.hpp"

namespace console {

namespace {

constexpr char ListSeparator = ':';  // between the names of LANGUAGE

// A name up to its first '_' (territory), '.' (character set) or '@'
// (modifier).
std::string_view LanguagePart(std::string_view name) {
  return name.substr(0, name.find_first_of("_.@"));
}

bool IsCLocale(std::string_view locale) {
  const std::string_view part = LanguagePart(locale);
  return part == "C" || part == "POSIX";
}

}  // namespace

Language LanguageOfName(std::string_view name) {
  const std::string_view part = LanguagePart(name);
  if (part == "en") return Language::English;
  if (part == "ja") return Language::Japanese;
  return Language::Source;
}

Language ChooseLanguage(const LanguageSettings& settings) {
  if (!settings.option.empty()) return LanguageOfName(settings.option);
  std::string_view locale = settings.all;
  if (locale.empty()) locale = settings.messages;
  if (locale.empty()) locale = settings.lang;
  if (locale.empty() || IsCLocale(locale)) return Language::Source;
  if (settings.language.empty()) return LanguageOfName(locale);
  for (std::string_view rest = settings.language; !rest.empty();) {
    const std::size_t separator = rest.find(ListSeparator);
    const Language named = LanguageOfName(rest.substr(0, separator));
    if (named != Language::Source) return named;
    if (separator == rest.npos) break;
    rest.remove_prefix(separator + 1);
  }
  return Language::Source;
}

}  // namespace console
