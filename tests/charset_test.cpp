// Tests of the character sets: CP932 to a terminal's set and back, with no
// terminal at all.
#include "console/charset.hpp"

#include <gtest/gtest.h>
#include <iconv.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace std::string_view_literals;

// Encodes one code point below U+10000 as UTF-8.
std::string Utf8(char32_t c) {
  std::string out;
  if (c < 0x80) return std::string(1, static_cast<char>(c));
  if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  }
  out += static_cast<char>(0x80 | (c & 0x3F));
  return out;
}

// What the C library's converter makes of text, from one set to another;
// empty when it has no form there.
std::string Iconv(std::string_view text, const char* to, const char* from) {
  iconv_t cd = ::iconv_open(to, from);
  EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
  std::string in(text);
  std::array<char, 64> out{};
  char* inPtr = in.data();
  char* outPtr = out.data();
  std::size_t inLeft = in.size();
  std::size_t outLeft = out.size();
  const bool converted = ::iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) !=
                         static_cast<std::size_t>(-1);
  ::iconv_close(cd);
  return converted ? std::string(out.data(), out.size() - outLeft) : "";
}

unsigned Cp932CodeByIconv(char32_t c) {
  const std::string cp932 = Iconv(Utf8(c), "CP932", "UTF-8");
  if (cp932.size() != 2) return 0;
  return static_cast<unsigned>(static_cast<unsigned char>(cp932[0]) << 8 |
                               static_cast<unsigned char>(cp932[1]));
}

TEST(OwnCharacters, TheTableAgreesWithTheConverter) {
  for (const console::KanjiCode& k : console::KanjiTable) {
    SCOPED_TRACE(Utf8(k.codePoint));
    EXPECT_EQ(k.cp932, Cp932CodeByIconv(k.codePoint));
  }
  for (char32_t c = U'ぁ'; c <= U'ん'; ++c) {
    SCOPED_TRACE(Utf8(c));
    EXPECT_EQ(console::KanaCode(c), Cp932CodeByIconv(c));
  }
  for (char32_t c = U'ァ'; c <= U'ヶ'; ++c) {
    SCOPED_TRACE(Utf8(c));
    EXPECT_EQ(console::KanaCode(c), Cp932CodeByIconv(c));
  }
}

TEST(KindOfCharset, KnowsNamesWithoutCaseOrDashes) {
  struct Case {
    std::string_view name;
    console::CharsetKind kind;
  };
  using console::CharsetKind;
  const Case cases[] = {
      {"UTF-8", CharsetKind::Utf8},           {"utf8", CharsetKind::Utf8},
      {"Utf_8", CharsetKind::Utf8},           {"SJIS", CharsetKind::ShiftJis},
      {"Shift_JIS", CharsetKind::ShiftJis},   {"cp932", CharsetKind::ShiftJis},
      {"WINDOWS-31J", CharsetKind::ShiftJis}, {"EUC-JP", CharsetKind::Other},
      {"ANSI_X3.4-1968", CharsetKind::Other}, {"UTF-16", CharsetKind::Other},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name));
    EXPECT_EQ(console::KindOfCharset(c.name), c.kind);
  }
}

TEST(TerminalCharset, TheLocaleOrItsNameOrElseUtf8) {
  struct Case {
    console::LocaleVariables locale;  // LC_ALL, LC_CTYPE, LANG
    std::string_view codeset;         // of the locale set up; "" for none
    std::string_view charset;
  };
  const std::string tooLong =
      "xx." + std::string(console::CharsetNameSize, 'A');
  const Case cases[] = {
      // A locale the system has: its own set.
      {{"", "", "ja_JP.SJIS"}, "SHIFT_JIS", "SHIFT_JIS"},
      {{"", "", "C.UTF-8"}, "UTF-8", "UTF-8"},
      {{"", "", "ja_JP"}, "EUC-JP", "EUC-JP"},
      // One it lacks: the name's part after the dot, up to an '@'.
      {{"", "", "en_US.UTF-8"}, "", "UTF-8"},
      {{"", "", "ja_JP.utf8"}, "", "utf8"},
      {{"", "", "ja_JP.eucJP"}, "", "eucJP"},
      {{"", "", "ja_JP.SJIS"}, "", "SJIS"},
      {{"", "", "de_DE.ISO-8859-15@euro"}, "", "ISO-8859-15"},
      // A name with no dot is taken whole: a bare set, as some ssh clients
      // send, or a name that the codec will not know (so UTF-8 after all).
      {{"", "UTF-8", ""}, "", "UTF-8"},
      {{"", "", "en_US"}, "", "en_US"},
      {{"", "", "en_US@euro"}, "", "en_US"},
      // LC_ALL decides before LC_CTYPE, and LC_CTYPE before LANG; an empty
      // one is as if unset.
      {{"en_US.UTF-8", "ja_JP.SJIS", "ja_JP.eucJP"}, "", "UTF-8"},
      {{"", "ja_JP.SJIS", "ja_JP.eucJP"}, "", "SJIS"},
      {{"", "", "ja_JP.eucJP"}, "", "eucJP"},
      {{"C", "", "ja_JP.eucJP"}, "ANSI_X3.4-1968", "UTF-8"},
      // C, POSIX, no locale, or a name that gives nothing: UTF-8.
      {{"", "", "C"}, "ANSI_X3.4-1968", "UTF-8"},
      {{"POSIX", "", ""}, "ANSI_X3.4-1968", "UTF-8"},
      {{"", "", ""}, "ANSI_X3.4-1968", "UTF-8"},
      {{"", "", "en_US."}, "", "UTF-8"},
      {{"", "", "en_US.@euro"}, "", "UTF-8"},
      {{"", "", tooLong}, "", "UTF-8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.locale.all) + " / " +
                 std::string(c.locale.ctype) + " / " +
                 std::string(c.locale.lang) + " / " + std::string(c.codeset));
    EXPECT_EQ(console::TerminalCharset(c.locale, c.codeset), c.charset);
  }
}

// A report's pipe: the terminal's set of the locale, but none (CP932 as it
// is) where the locale names no set beyond ASCII.
TEST(ReportCharset, TheLocalesSetButNoneForCAndPosix) {
  struct Case {
    console::LocaleVariables locale;
    std::string_view codeset;
    std::string_view charset;
  };
  const Case cases[] = {
      {{"", "", "C.UTF-8"}, "UTF-8", "UTF-8"},
      {{"", "", "en_US.UTF-8"}, "", "UTF-8"},
      {{"", "", "ja_JP.SJIS"}, "SHIFT_JIS", "SHIFT_JIS"},
      {{"", "", "en_US.ISO-8859-1"}, "", "ISO-8859-1"},
      {{"", "UTF-8", ""}, "", "UTF-8"},
      {{"", "", "en_US"}, "", "en_US"},
      {{"", "", "C"}, "ANSI_X3.4-1968", ""},
      {{"POSIX", "", ""}, "ANSI_X3.4-1968", ""},
      {{"", "", ""}, "ANSI_X3.4-1968", ""},
      {{"C", "", "ja_JP.SJIS"}, "ANSI_X3.4-1968", ""},
      {{"", "C", "C.UTF-8"}, "ANSI_X3.4-1968", ""},
      {{"", "", "en_US."}, "", "UTF-8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.locale.all) + " / " +
                 std::string(c.locale.ctype) + " / " +
                 std::string(c.locale.lang));
    EXPECT_EQ(console::ReportCharset(c.locale, c.codeset), c.charset);
  }
}

TEST(SetUpCrossing, ANameTheCodecLacksIsTakenAsUtf8) {
  struct Case {
    std::string_view name;
    console::CharsetKind kind;
  };
  using console::CharsetKind;
  const std::string tooLong(console::CharsetNameSize, 'A');
  const Case cases[] = {
      {"", CharsetKind::ShiftJis},  // no terminal: bytes as they are
      {"SJIS", CharsetKind::ShiftJis}, {"utf8", CharsetKind::Utf8},
      {"eucJP", CharsetKind::Other},   {"ISO-8859-1", CharsetKind::Other},
      {"en_US", CharsetKind::Utf8},    {"NO-SUCH-CHARSET", CharsetKind::Utf8},
      {tooLong, CharsetKind::Utf8},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(std::string(t.name));
    console::Crossing c;
    console::SetUpCrossing(c, t.name);
    EXPECT_EQ(c.kind, t.kind);
  }
}

// Converts written, flush by flush (each but the last leaves a lead byte at
// its end for the next), as the screen does.
std::string Shown(console::Crossing& c,
                  const std::vector<std::string_view>& flushes) {
  std::string shown;
  std::string pending;
  for (std::size_t i = 0; i < flushes.size(); ++i) {
    pending += flushes[i];
    const bool last = i + 1 == flushes.size();
    std::array<char, 64> out{};
    std::string_view rest = pending;
    for (;;) {
      const console::Converted done = console::ToTerminal(c, rest, out, last);
      shown.append(out.data(), done.produced);
      rest.remove_prefix(done.consumed);
      if (done.consumed == 0 || rest.empty()) break;
    }
    pending = std::string(rest);
  }
  return shown;
}

TEST(ToTerminal, ShowsCp932InUtf8) {
  struct Case {
    std::vector<std::string_view> flushes;
    std::string_view shown;
  };
  const Case cases[] = {
      {{"abc\r\n"}, "abc\r\n"},
      {{"\x82\xa0\x82\xa2\x82\xa4"}, "あいう"},
      {{"\x81\x9d \x81\xa5\x81\x5b"}, "◎ ▼ー"},
      {{"\xb1"}, "ｱ"},
      {{"\x82", "\xa0"}, "あ"},  // a lead byte waits for its trail byte
      {{"x\x82", "\xa0y", "\x93\x5f"}, "xあy点"},
      // What is no character shows as one '?' per column, and the rest
      // of the line still shows.
      {{"\xff!"}, "?!"},
      {{"\xa0!"}, "?!"},
      {{"\x82\r\n"}, "?\r\n"},
      {{"\x82"}, "?"},           // a lead byte at the very end of all
      {{"\x85\x40ok"}, "??ok"},  // a code that CP932 leaves unassigned
      // Characters that none of the program's texts use (a typed name),
      // against their fixed UTF-8 bytes.
      {{"\x8a\xbf\x8e\x9a"}, "\xe6\xbc\xa2\xe5\xad\x97"},        // 漢字
      {{"\x81\x60"}, "\xef\xbd\x9e"},                            // ～ U+FF5E
      {{"\x87\x40"}, "\xe2\x91\xa0"},                            // ① U+2460
      {{"\xfa\x40"}, "\xe2\x85\xb0"},                            // ⅰ U+2170
      {{"\x82\xa0\x8a", "\xbf!"}, "\xe3\x81\x82\xe6\xbc\xa2!"},  // あ漢!
  };
  console::Crossing c;
  console::SetUpCrossing(c, "UTF-8");
  for (const Case& t : cases) {
    SCOPED_TRACE(std::string(t.shown));
    EXPECT_EQ(Shown(c, t.flushes), t.shown);
  }
}

// Each of the program's own characters shows as its code point, which is
// what the converter makes of its CP932 code too.
TEST(ToTerminal, EveryOwnCharacterShowsAsItsCodePoint) {
  console::Crossing c;
  console::SetUpCrossing(c, "UTF-8");
  std::vector<console::KanjiCode> own(std::begin(console::KanjiTable),
                                      std::end(console::KanjiTable));
  for (char32_t k = U'ぁ'; k <= U'ヶ'; ++k) {
    if (const std::uint16_t code = console::KanaCode(k))
      own.push_back({k, code});
  }
  ASSERT_GT(own.size(), 200u);
  for (const console::KanjiCode& k : own) {
    const std::string ch{static_cast<char>(k.cp932 >> 8),
                         static_cast<char>(k.cp932 & 0xFF)};
    SCOPED_TRACE(Utf8(k.codePoint));
    EXPECT_EQ(Shown(c, {ch}), Utf8(k.codePoint));
    EXPECT_EQ(Iconv(ch, "UTF-8", "CP932"), Utf8(k.codePoint));
  }
}

TEST(ToTerminal, OtherSetsGoThroughTheConverterAndShiftJisPassesThrough) {
  console::Crossing euc;
  console::SetUpCrossing(euc, "EUC-JP");
  EXPECT_EQ(Shown(euc, {"a\x82\xa0\x93\x5f"}), "a\xa4\xa2\xc5\xc0");  // aあ点
  EXPECT_EQ(Shown(euc, {"\x87\x40"}), "??") << "no ① in EUC-JP";
  console::Crossing sjis;
  console::SetUpCrossing(sjis, "SJIS");
  EXPECT_EQ(Shown(sjis, {"\x82", "\xa0\xff"}), "\x82\xa0\xff");
  // A set the system cannot convert to is taken as UTF-8, and so is UTF-8
  // by any spelling: its characters outside the table convert too.
  for (const std::string_view name : {"NO-SUCH-CHARSET", "Utf_8"}) {
    SCOPED_TRACE(std::string(name));
    console::Crossing utf8;
    console::SetUpCrossing(utf8, name);
    EXPECT_EQ(Shown(utf8, {"\x82\xa0\x8a\xbf"}), "あ漢");
  }
}

// Typed bytes, one by one, as CP932; the bytes of the characters that came
// are put in typedAs.
std::string Typed(console::Crossing& c, std::string_view bytes,
                  std::string* typedAs = nullptr) {
  std::string cp932;
  for (const char b : bytes) {
    std::array<char, console::MaxCp932FromTyped> out{};
    std::array<char, console::MaxTypedCharacter> typed{};
    const console::TypedCharacters n = console::FromTerminal(c, b, out, typed);
    cp932.append(out.data(), n.cp932);
    if (typedAs != nullptr) typedAs->append(typed.data(), n.typed);
  }
  return cp932;
}

TEST(FromTerminal, TypedUtf8ArrivesAsCp932) {
  struct Case {
    std::string_view typed;
    std::string_view cp932;
  };
  const Case cases[] = {
      {"abc", "abc"},
      {"あ", "\x82\xa0"},
      {"ｱ", "\xb1"},  // half-width katakana is one byte
      // A character that CP932 lacks is dropped; the rest arrives.
      {"é€😀a", "a"},
      // Bytes that are no UTF-8 at all are dropped too.
      {"\xff\x80z", "z"},
      {"\xe3\x81x", "x"},  // a character cut short
      {"漢字", "\x8a\xbf\x8e\x9a"},
  };
  console::Crossing c;
  console::SetUpCrossing(c, "UTF-8");
  for (const Case& t : cases) {
    SCOPED_TRACE(std::string(t.typed));
    EXPECT_EQ(Typed(c, t.typed), t.cp932);
  }
}

TEST(FromTerminal, TellsTheBytesEachCharacterWasTypedAs) {
  struct Case {
    std::string_view typed;
    std::string_view cp932;
    std::string_view typedAs;  // of the characters that came, in order
  };
  const Case cases[] = {
      {"a", "a", "a"},
      {"あ", "\x82\xa0", "あ"},
      // Two characters that CP932 holds as one: each keeps its own form.
      {"〜", "\x81\x60", "〜"},
      {"～", "\x81\x60", "～"},
      {"a〜b",
       "a\x81\x60"
       "b",
       "a〜b"},
      // What gives no character is in neither.
      {"é〜", "\x81\x60", "〜"},
      {"\xe3\x81〜", "\x81\x60", "〜"},
  };
  console::Crossing c;
  console::SetUpCrossing(c, "UTF-8");
  for (const Case& t : cases) {
    SCOPED_TRACE(std::string(t.typed));
    std::string typedAs;
    EXPECT_EQ(Typed(c, t.typed, &typedAs), t.cp932);
    EXPECT_EQ(typedAs, t.typedAs);
  }
  console::Crossing sjis;
  console::SetUpCrossing(sjis, "SJIS");
  std::string typedAs;
  EXPECT_EQ(Typed(sjis, "\x81\x60", &typedAs), "\x81\x60");
  EXPECT_EQ(typedAs, "\x81\x60");
}

TEST(NameToTerminal, NamesInTheTerminalSetEndingAtTheirFirstNul) {
  console::Crossing c;
  console::SetUpCrossing(c, "UTF-8");
  std::array<char, 64> out{};
  ASSERT_TRUE(console::NameToTerminal(c, "\x82\xa0.txt"sv, out));
  EXPECT_STREQ(out.data(), "あ.txt");
  ASSERT_TRUE(console::NameToTerminal(c, "\x8a\xbf.txt"sv, out));
  EXPECT_STREQ(out.data(), "漢.txt");
  ASSERT_TRUE(console::NameToTerminal(c, "pnt.dat\0junk"sv, out));
  EXPECT_STREQ(out.data(), "pnt.dat");
  EXPECT_FALSE(console::NameToTerminal(c, "\xff.txt"sv, out));
  std::array<char, 4> small{};
  EXPECT_TRUE(console::NameToTerminal(c, "\x82\xa0"sv, small));  // 3 bytes
  EXPECT_FALSE(console::NameToTerminal(c, "\x82\xa0\x82\xa0"sv, small));
  console::Crossing sjis;
  ASSERT_TRUE(console::NameToTerminal(sjis, "\x82\xa0.txt"sv, out));
  EXPECT_STREQ(out.data(), "\x82\xa0.txt");
}

}  // namespace
