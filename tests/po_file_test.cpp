// Tests of the PO files' reading at compile time: what a catalogue holds,
// and why a file is refused, and on which line.
#include "console/po_file.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <iterator>
#include <string_view>
#include <vector>

#include "catalogue_entries.hpp"

namespace {

using testing_support::TranslationsIn;

using console::PoStatus;
using console::Translation;

// Every kind of comment, an entry with and without its name, strings
// continued on later lines, every escape, Japanese, blanks before and after
// keywords and strings, and the entries that have no translation: the
// header, a fuzzy one, an empty one and an obsolete one.
constexpr std::string_view Sample = R"po(# A translator's comment
msgid ""
msgstr ""
"Project-Id-Version: test\n"
"Content-Type: text/plain; charset=UTF-8\n"

#. For the translator
#: src/console/messages.hpp:12
#, c-format
msgctxt "Points"
msgid " 点"
msgstr " pt"

msgctxt "Menu"
msgid ""
"'Q': おわり\n"
  "'O': しぇるをよぶ"
msgstr ""
"'Q': quit\n"
"'O': run a shell"

msgid "a\tb \"c\" d\\e"
msgstr "A\tB \"C\" D\\E"
msgctxt "Blanks"	
msgid "読み込み中"   
msgstr "Reading"

#, fuzzy
#| msgid "old"
msgctxt "Fuzzy"
msgid "なし"
msgstr "none"

msgctxt "Untranslated"
msgid "ちがい: "
msgstr ""

#~ msgctxt "Obsolete"
#~ msgid "さいきん "
#~ msgstr "Last "
)po";

using SampleCatalogue = console::PoCatalogue<Sample>;

TEST(PoFile, ReadsNamesSourcesAndTextsAsCp932) {
  struct Case {
    std::string_view context;
    std::string_view source;
    std::string_view text;
  };
  const Case cases[] = {
      {"Points", " \x93\x5F", " pt"},
      {"Menu",
       "'Q': \x82\xA8\x82\xED\x82\xE8\n"
       "'O': \x82\xB5\x82\xA5\x82\xE9\x82\xF0\x82\xE6\x82\xD4",
       "'Q': quit\n'O': run a shell"},
      {"", "a\tb \"c\" d\\e", "A\tB \"C\" D\\E"},
      {"Blanks", "\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x92\x86", "Reading"},
  };
  const std::vector<Translation> read =
      TranslationsIn(console::ViewOf(SampleCatalogue::table));
  ASSERT_EQ(read.size(), std::size(cases));
  for (std::size_t i = 0; i < read.size(); ++i) {
    SCOPED_TRACE(cases[i].context);
    EXPECT_EQ(read[i].context, cases[i].context);
    EXPECT_EQ(read[i].source, cases[i].source);
    EXPECT_EQ(read[i].text, cases[i].text);
  }
}

TEST(PoFile, EachTextIsNulTerminated) {
  for (const Translation& t :
       TranslationsIn(console::ViewOf(SampleCatalogue::table))) {
    for (const std::string_view text : {t.context, t.source, t.text}) {
      EXPECT_EQ(text.data()[text.size()], '\0') << t.context;
    }
  }
}

TEST(PoFile, RecordsTheLineOfEachEntry) {
  const auto& entries = SampleCatalogue::table.entries;
  const std::size_t lines[] = {10, 14, 22, 24};
  ASSERT_EQ(entries.size(), std::size(lines));
  for (std::size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(entries[i].line, lines[i]) << i;
  }
}

// The same entry as a file written on Windows would hold it.
constexpr std::string_view CrLf =
    "msgid \"\"\r\n"
    "msgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\r\n"
    "\r\n"
    "msgctxt \"LogOff\"\r\n"
    "msgid \"\xE3\x81\xAA\xE3\x81\x97\"\r\n"
    "msgstr \"none\"\r\n";

TEST(PoFile, ReadsAFileWithCrLfLineEnds) {
  const std::vector<Translation> read =
      TranslationsIn(console::ViewOf(console::PoCatalogue<CrLf>::table));
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0].context, "LogOff");
  EXPECT_EQ(read[0].source, "\x82\xC8\x82\xB5");
  EXPECT_EQ(read[0].text, "none");
}

// A file that is refused, why and where: most are a body after a header
// that says UTF-8 (two lines), and line counts from the header's first.
constexpr std::string_view Utf8Header = R"po(msgid ""
msgstr "Content-Type: text/plain; charset=UTF-8\n"
)po";
struct Broken {
  std::string_view body;
  PoStatus status;
  std::size_t line;
  bool headed = true;  // the body follows Utf8Header
};
constexpr Broken BrokenFiles[] = {
    {R"po(msgctxt "A"
msgid "あ"
msgstr "a"
)po",
     PoStatus::NotUtf8, 1, false},
    {R"po(msgid ""
msgstr "Content-Type: text/plain; charset=ISO-8859-1\n"
)po",
     PoStatus::NotUtf8, 1, false},
    {R"po(msgtxt "A"
)po",
     PoStatus::UnexpectedText, 3},
    {R"po(
msgid "a" x
msgstr "b"
)po",
     PoStatus::UnexpectedText, 4},
    {R"po(msgid"a"
msgstr "b"
)po",
     PoStatus::UnexpectedText, 3},
    {R"po(msgid "a"
msgstr
)po",
     PoStatus::UnexpectedText, 4},
    {R"po(msgid "a"
msgstr "b"
c
)po",
     PoStatus::UnexpectedText, 5},
    {R"po(msgid "a
msgstr "b"
)po",
     PoStatus::UnendedString, 3},
    {R"po(msgid "a"
msgstr "b\)po",
     PoStatus::UnendedString, 4},
    {R"po(msgid "a"
msgstr "b\r"
)po",
     PoStatus::UnknownEscape, 4},
    {R"po(msgid "a\x41"
msgstr "b"
)po",
     PoStatus::UnknownEscape, 3},
    {R"po(msgid "a"
msgstr "b"

"c"
)po",
     PoStatus::OutOfOrder, 6},
    {R"po(msgid "a"
# a comment ends the string before it
"b"
msgstr "c"
)po",
     PoStatus::OutOfOrder, 5},
    {R"po(msgstr "b"
)po",
     PoStatus::OutOfOrder, 3},
    {R"po(msgid "a"
msgstr "b"
msgstr "c"
)po",
     PoStatus::OutOfOrder, 5},
    {R"po(
msgid "a"

msgid "b"
msgstr "c"
)po",
     PoStatus::OutOfOrder, 4},
    {R"po(msgctxt "A"
msgctxt "B"
msgid "a"
msgstr "b"
)po",
     PoStatus::OutOfOrder, 3},
    {R"po(msgctxt "A"
)po",
     PoStatus::OutOfOrder, 3},
    {R"po(msgid "a"
)po",
     PoStatus::OutOfOrder, 3},
    {R"po(msgid "a file"
msgid_plural "files"
msgstr[0] "b"
)po",
     PoStatus::PluralForms, 4},
    {R"po(msgid "a"
msgstr[0] "b"
)po",
     PoStatus::PluralForms, 4},
};

TEST(PoFile, RefusesWhatItCannotReadAtItsLine) {
  constexpr auto readings = [] {
    std::array<console::PoReading, std::size(BrokenFiles)> r{};
    for (std::size_t i = 0; i < r.size(); ++i) {
      std::array<char, 256> po{};
      const Broken& b = BrokenFiles[i];
      const std::string_view header = b.headed ? Utf8Header : "";
      std::copy(header.begin(), header.end(), po.begin());
      std::copy(b.body.begin(), b.body.end(), po.begin() + header.size());
      r[i] = console::MeasureCatalogue(
                 std::string_view(po.data(), header.size() + b.body.size()))
                 .reading;
    }
    return r;
  }();
  for (std::size_t i = 0; i < readings.size(); ++i) {
    SCOPED_TRACE(BrokenFiles[i].body);
    EXPECT_EQ(readings[i].status, BrokenFiles[i].status);
    EXPECT_EQ(readings[i].line, BrokenFiles[i].line);
  }
}

// Two names for one source text, whose translation would then depend on
// which came first; a fuzzy entry does not count.
constexpr std::string_view TwoForOne = R"po(msgid ""
msgstr "Content-Type: text/plain; charset=UTF-8\n"

#, fuzzy
msgctxt "A"
msgid "なし"
msgstr "none"

msgctxt "B"
msgid "なし"
msgstr "nothing"

msgctxt "C"
msgid "なし"
msgstr "off"
)po";

TEST(PoFile, RefusesASecondTranslationOfOneText) {
  constexpr console::CatalogueSize size = console::MeasureCatalogue(TwoForOne);
  EXPECT_EQ(size.reading.status, PoStatus::Read);
  EXPECT_EQ(size.entries, 2u);
  constexpr auto catalogue =
      console::ReadCatalogue<size.entries, size.bytes>(TwoForOne);
  EXPECT_EQ(catalogue.reading.status, PoStatus::SameSourceTwice);
  EXPECT_EQ(catalogue.reading.line, 13u);
}

// A file with nothing translated yet.
constexpr std::string_view HeaderAlone = R"po(msgid ""
msgstr ""
"Content-Type: text/plain; charset=UTF-8\n"
)po";

TEST(PoFile, AFileOfItsHeaderAloneTranslatesNothing) {
  EXPECT_TRUE(
      TranslationsIn(console::ViewOf(console::PoCatalogue<HeaderAlone>::table))
          .empty());
  EXPECT_EQ(console::PoCatalogue<HeaderAlone>::table.reading.status,
            PoStatus::Read);
}

}  // namespace
