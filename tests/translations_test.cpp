// Tests of the program's translations, as po/en.po and po/ja.po make them:
// what a text shows in each language, and that every translation fits the
// screen.
#include "console/translations.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <vector>

#include "catalogue_entries.hpp"
#include "console/messages.hpp"
#include "shell/command_line.hpp"

namespace {

using testing_support::TranslationsIn;

using console::Language;
using console::Translate;
using console::Translation;
namespace msg = console::msg;

// A CP932 character takes as many columns of a terminal as it has bytes: a
// double-byte character two, ASCII one.
std::size_t Columns(std::string_view cp932) { return cp932.size(); }

constexpr std::size_t HelpColumns = 80;  // a terminal's usual width

// Every translation into language, in the order of its PO file.
std::vector<Translation> TranslationsInto(Language language) {
  return TranslationsIn(console::CatalogueOf(language));
}

TEST(Translations, EachTextShowsInTheLanguageAsItsFileSays) {
  struct Case {
    Language language;
    std::string_view source;
    std::string_view shown;
  };
  const Case cases[] = {
      {Language::English, msg::MenuPrompt.source, "[Key?]: "},
      {Language::English, msg::BannerTitle.source,
       "* Ponita v.1.0 -- Named after Mikeko"},
      {Language::English, msg::MenuLines[0].source, "'Q': quit"},
      {Language::English, msg::MenuLines[7].source, "RET: start"},
      {Language::English, msg::Comments[0].source,
       "Nothing left to say! trr: aim for 500!!"},
      {Language::English, msg::Comments[16].source,
       "Please take it more seriously (^_^;"},
      {Language::English, msg::HistoryDown.source, " (down)"},
      {Language::English, msg::OutOfMemory.source, " Out of memory"},
      // The result log's own texts stay as they are, Japanese.
      {Language::English, msg::LogPoints, " \x93\x5F, "},
      {Language::English, msg::LogSpeedUnit, " \x95\xB6\x8E\x9A/\x95\xAA, "},
      {Language::English, msg::LogDateLead, " %, \x93\xFA\x95\x74: "},
      // The help is English as written.
      {Language::English, shell::InstalledSampleHelp,
       shell::InstalledSampleHelp},
      // Japanese: the dialogue as written, the help translated.
      {Language::Japanese, msg::MenuPrompt.source, msg::MenuPrompt.source},
      {Language::Japanese, shell::InstalledSampleHelp,
       "pnt.eng \x82\xCC\x82\xC8\x82\xA2\x83\x74\x83\x48\x83\x8B\x83\x5F"
       "\x82\xC5\x82\xCD\x81\x41M \x82\xCD\x83\x43\x83\x93\x83\x58\x83\x67"
       "\x81\x5B\x83\x8B\x82\xB3\x82\xEA\x82\xBD\x95\x57\x96\x7B\x83\x65"
       "\x83\x4C\x83\x58\x83\x67\x82\xF0\x82\xB7\x82\xB7\x82\xDF\x82\xDC"
       "\x82\xB7:\n  "},
      // No translation: every text as written.
      {Language::Source, msg::MenuPrompt.source, msg::MenuPrompt.source},
      {Language::Source, shell::HelpText(), shell::HelpText()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << static_cast<int>(c.language) << ' ' << c.source);
    EXPECT_EQ(Translate(c.language, c.source), c.shown);
  }
}

TEST(Translations, TheJapaneseHelpBeginsWithItsUsage) {
  // "使い方: pnt [オプション]..."
  constexpr std::string_view Usage =
      "\x8E\x67\x82\xA2\x95\xFB: pnt [\x83\x49\x83\x76\x83\x56\x83\x87\x83"
      "\x93]...\n";
  const std::string_view help =
      Translate(Language::Japanese, shell::HelpText());
  EXPECT_TRUE(help.starts_with(Usage)) << help;
  EXPECT_TRUE(help.ends_with("\n"));
}

TEST(Translations, EveryEnglishTextFitsTheColumnsOfItsJapanese) {
  const auto english = TranslationsInto(Language::English);
  ASSERT_FALSE(english.empty());
  for (const Translation& t : english) {
    EXPECT_LE(Columns(t.text), Columns(t.source)) << t.context;
  }
}

TEST(Translations, EveryEnglishTextIsOneLineOfPrintableAscii) {
  // So that it shows the same on any terminal, whatever its character set.
  for (const Translation& t : TranslationsInto(Language::English)) {
    for (const char c : t.text) {
      EXPECT_TRUE(c >= ' ' && c <= '~') << t.context << ": " << t.text;
    }
  }
}

TEST(Translations, EveryLineOfTheJapaneseHelpFitsTheTerminal) {
  const auto japanese = TranslationsInto(Language::Japanese);
  ASSERT_FALSE(japanese.empty());
  for (const Translation& t : japanese) {
    std::string_view rest = t.text;
    while (!rest.empty()) {
      const std::string_view line = rest.substr(0, rest.find('\n'));
      EXPECT_LE(Columns(line), HelpColumns) << t.context << ": " << line;
      rest.remove_prefix(std::min(rest.size(), line.size() + 1));
    }
  }
}

TEST(Translations, EveryTranslationIsNamedAndNulTerminated) {
  for (const Language language : {Language::English, Language::Japanese}) {
    for (const Translation& t : TranslationsInto(language)) {
      EXPECT_FALSE(t.context.empty()) << t.source;
      EXPECT_EQ(t.text.data()[t.text.size()], '\0') << t.context;
    }
  }
  EXPECT_TRUE(TranslationsInto(Language::Source).empty());
}

}  // namespace
