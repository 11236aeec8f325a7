// Tests of the choice of the screens' language.
#include "console/language.hpp"

#include <gtest/gtest.h>

#include <string_view>

namespace {

using console::ChooseLanguage;
using console::Language;
using console::LanguageOfName;
using console::LanguageSettings;

// Source means the texts as written. It is also the answer for a language without a translation,
// not an error.
constexpr Language Source = Language::Source;
constexpr Language English = Language::English;
constexpr Language Japanese = Language::Japanese;

// The language part ends at the first '_', '.' or '@' and must then be exactly "en" or "ja" in
// small letters. So "eng" and "EN" do not match, and "_en" has an empty language part.
TEST(Language, ANameGivesItsLanguageByItsLanguagePart) {
  struct Case {
    std::string_view name;
    Language language;
  };
  const Case cases[] = {
      {"en", English},
      {"en_US", English},
      {"en_GB.UTF-8", English},
      {"en_US.ISO-8859-1", English},
      {"en@quot", English},
      {"en.UTF-8", English},
      {"ja", Japanese},
      {"ja_JP.UTF-8", Japanese},
      {"ja_JP.eucJP", Japanese},
      {"ja_JP.SJIS@x", Japanese},
      {"", Source},
      {"C", Source},
      {"POSIX", Source},
      {"C.UTF-8", Source},
      {"fr_FR.UTF-8", Source},
      {"de", Source},
      {"eng", Source},
      {"english", Source},
      {"EN", Source},
      {"e", Source},
      {"jap", Source},
      {"_en", Source},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LanguageOfName(c.name), c.language);
  }
}

// The option decides first, even when it names no translation: "xx" gives Source and does not fall
// back to LANGUAGE. Next the locale is found, and if it is empty or C, LANGUAGE is ignored.
// Otherwise a LANGUAGE that is not empty replaces the locale altogether: "fr" under en_US.UTF-8
// gives Source, not English. Empty names in its list are passed over, as in "fr::ja".
TEST(Language, ChosenAsGettextChoosesIt) {
  struct Case {
    // The cases fill this by position, so a change in the order of the fields of LanguageSettings
    // would change their meaning and still compile.
    LanguageSettings settings;  // option, LANGUAGE, LC_ALL, LC_MESSAGES, LANG
    Language language;
  };
  const Case cases[] = {
      // Nothing set, or the C locale: the texts as written.
      {{"", "", "", "", ""}, Source},
      {{"", "", "", "", "C"}, Source},
      {{"", "", "C", "", "en_US.UTF-8"}, Source},
      {{"", "", "POSIX", "", ""}, Source},
      {{"", "", "C.UTF-8", "", ""}, Source},
      // The locale: LC_ALL, then LC_MESSAGES, then LANG, the first that is
      // not empty.
      {{"", "", "", "", "en_US.UTF-8"}, English},
      {{"", "", "", "", "ja_JP.UTF-8"}, Japanese},
      {{"", "", "", "en_GB.UTF-8", "ja_JP.UTF-8"}, English},
      {{"", "", "ja_JP.eucJP", "en_GB.UTF-8", "en_US.UTF-8"}, Japanese},
      {{"", "", "", "C", "en_US.UTF-8"}, Source},
      {{"", "", "", "", "fr_FR.UTF-8"}, Source},
      // LANGUAGE: its first name with a translation, but never in the C
      // locale or without a locale.
      {{"", "en", "", "", "ja_JP.UTF-8"}, English},
      {{"", "ja:en", "", "", "en_US.UTF-8"}, Japanese},
      {{"", "fr:de:en_GB:ja", "", "", "fr_FR.UTF-8"}, English},
      {{"", "fr::ja", "", "", "fr_FR.UTF-8"}, Japanese},
      {{"", ":en", "", "", "de_DE.UTF-8"}, English},
      {{"", "fr", "", "", "en_US.UTF-8"}, Source},
      {{"", ":", "", "", "en_US.UTF-8"}, Source},
      {{"", "en", "", "", ""}, Source},
      {{"", "en", "C", "", ""}, Source},
      {{"", "en", "", "", "POSIX"}, Source},
      {{"", "ja", "C.UTF-8", "", "ja_JP.UTF-8"}, Source},
      {{"", "en", "", "", "de_DE.UTF-8"}, English},
      // The option beats everything.
      {{"en", "", "", "", ""}, English},
      {{"en", "ja", "ja_JP.UTF-8", "ja_JP.UTF-8", "ja_JP.UTF-8"}, English},
      {{"ja", "en", "C", "", "en_US.UTF-8"}, Japanese},
      {{"xx", "en", "", "", "en_US.UTF-8"}, Source},
  };
  for (const Case& c : cases) {
    const LanguageSettings& s = c.settings;
    // Shows each setting under the name the user knows it by, since the cases carry no description
    // of their own.
    SCOPED_TRACE(testing::Message()
                 << "option=" << s.option << " LANGUAGE=" << s.language
                 << " LC_ALL=" << s.all << " LC_MESSAGES=" << s.messages
                 << " LANG=" << s.lang);
    EXPECT_EQ(ChooseLanguage(s), c.language);
  }
}

}  // namespace
