// console/charset.hpp: CP932 inside, the terminal's character set outside.
//
// Every text inside the program is CP932 (Shift-JIS): its own texts, the
// names and lines typed, the log.  This module knows CP932's bytes and the
// characters of the program's own texts, and carries text across to a
// terminal's character set and back: bytes in, bytes out, no terminal and no
// state of its own.  On a UTF-8 terminal the program's own characters are
// converted from the table the texts are made with; every other character,
// and every character of any other character set, goes through the
// platform's codec (console/codec), opened at its first need.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "console/codec.hpp"

namespace console {

// CP932: a lead byte begins a two-byte character, whose trail byte follows.
// Trail bytes overlap lead bytes and ASCII, so a text is read from its start.
inline constexpr std::uint8_t LeadByteBit = 1;
inline constexpr std::uint8_t TrailByteBit = 2;
inline constexpr std::array<std::uint8_t, 256> Cp932ByteClasses = [] {
  std::array<std::uint8_t, 256> table{};
  for (std::size_t b = 0x81; b <= 0x9F; ++b) table[b] |= LeadByteBit;
  for (std::size_t b = 0xE0; b <= 0xFC; ++b) table[b] |= LeadByteBit;
  for (std::size_t b = 0x40; b <= 0x7E; ++b) table[b] |= TrailByteBit;
  for (std::size_t b = 0x80; b <= 0xFC; ++b) table[b] |= TrailByteBit;
  return table;
}();
[[nodiscard]] constexpr bool IsLeadByte(std::uint8_t b) {
  return (Cp932ByteClasses[b] & LeadByteBit) != 0;
}
[[nodiscard]] constexpr bool IsTrailByte(std::uint8_t b) {
  return (Cp932ByteClasses[b] & TrailByteBit) != 0;
}
inline constexpr std::uint8_t FirstNonAscii = 0x80;

// The bytes of the CP932 character that text begins with, judged by its
// bytes alone: 2 for a lead byte followed by a trail byte, else 1.
[[nodiscard]] std::size_t Cp932CharacterLength(std::span<const char> text);

// The non-kana characters of the program's own texts (the dialogue and the
// Japanese help), with their CP932 codes.  Every one lies at or above U+0800,
// so its UTF-8 is three bytes.
struct KanjiCode {
  char32_t codePoint;
  std::uint16_t cp932;
};
inline constexpr KanjiCode KanjiTable[] = {
    {U'▼', 0x81A5},  {U'◎', 0x819D},  {U'　', 0x8140}, {U'、', 0x8141},
    {U'。', 0x8142}, {U'ー', 0x815B}, {U'（', 0x8169}, {U'）', 0x816A},
    {U'ｒ', 0x8292}, {U'ｔ', 0x8294}, {U'一', 0x88EA}, {U'中', 0x9286},
    {U'了', 0x97B9}, {U'人', 0x906C}, {U'今', 0x8DA1}, {U'付', 0x9574},
    {U'入', 0x93FC}, {U'出', 0x8F6F}, {U'分', 0x95AA}, {U'初', 0x8F89},
    {U'力', 0x97CD}, {U'化', 0x89BB}, {U'字', 0x8E9A}, {U'小', 0x8FAC},
    {U'帰', 0x8B41}, {U'常', 0x8FED}, {U'度', 0x9378}, {U'得', 0x93BE},
    {U'心', 0x9053}, {U'息', 0x91A7}, {U'抽', 0x928A}, {U'文', 0x95B6},
    {U'日', 0x93FA}, {U'期', 0x8AFA}, {U'本', 0x967B}, {U'業', 0x8BC6},
    {U'標', 0x9557}, {U'正', 0x90B3}, {U'準', 0x8F80}, {U'点', 0x935F},
    {U'率', 0x97A6}, {U'生', 0x90B6}, {U'界', 0x8A45}, {U'異', 0x88D9},
    {U'発', 0x94AD}, {U'目', 0x96DA}, {U'真', 0x905E}, {U'程', 0x92F6},
    {U'終', 0x8F49}, {U'練', 0x97FB}, {U'習', 0x8F4B}, {U'規', 0x8B4B},
    {U'言', 0x8CBE}, {U'読', 0x93C7}, {U'込', 0x8D9E}, {U'速', 0x91AC},
    {U'過', 0x89DF}, {U'重', 0x8F64}, {U'面', 0x96CA}, {U'作', 0x8DEC},
    {U'版', 0x94C5}, {U'最', 0x8DC5}, {U'高', 0x8D82}, {U'平', 0x95BD},
    {U'均', 0x8BCF}, {U'前', 0x914F}, {U'行', 0x8D73}, {U'列', 0x97F1},
    {U'回', 0x89F1}, {U'使', 0x8E67}, {U'動', 0x93AE}, {U'受', 0x8EF3},
    {U'学', 0x8A77}, {U'履', 0x979A}, {U'打', 0x91C5}, {U'新', 0x9056},
    {U'方', 0x95FB}, {U'書', 0x8F91}, {U'末', 0x9696}, {U'果', 0x89CA},
    {U'歴', 0x97F0}, {U'画', 0x89E6}, {U'確', 0x8A6D}, {U'示', 0x8EA6},
    {U'端', 0x925B}, {U'結', 0x8C8B}, {U'英', 0x8970}, {U'表', 0x955C},
    {U'語', 0x8CEA}, {U'起', 0x8B4E}, {U'鳴', 0x96C2}, {U'回', 0x89F1},
    {U'数', 0x9094}, {U'～', 0x8160}, {U'→', 0x81A8},  {U'時', 0x8E9E},
    {U'間', 0x8AD4}, {U'多', 0x91BD}, {U'○', 0x819B},  {U'－', 0x817C},
    {U'秒', 0x9562}, {U'月', 0x8C8E}, {U'火', 0x89CE}, {U'水', 0x9085},
    {U'木', 0x96D8}, {U'金', 0x8BE0}, {U'土', 0x9379},
};

// Hiragana and katakana lie in runs that map to runs of CP932 codes; 0 for a
// character outside them.
[[nodiscard]] constexpr std::uint16_t KanaCode(char32_t c) {
  if (c >= U'ぁ' && c <= U'ん') {
    return static_cast<std::uint16_t>(0x829F + (c - U'ぁ'));
  }
  if (c >= U'ァ' && c <= U'ミ') {
    return static_cast<std::uint16_t>(0x8340 + (c - U'ァ'));
  }
  if (c >= U'ム' && c <= U'ヶ') {
    return static_cast<std::uint16_t>(0x8380 + (c - U'ム'));
  }
  return 0;
}

// Called where a text of the program cannot be made: not a constant
// expression, so that reaching it at compile time stops the build.  Never
// defined: nothing calls it at run time.
void TextCannotBeMade(const char* why);

// The CP932 code of one of the program's own double-byte characters.  Used
// at compile time, where a character missing from the table stops the build.
[[nodiscard]] constexpr std::uint16_t OwnCp932Code(char32_t c) {
  if (const std::uint16_t kana = KanaCode(c)) return kana;
  for (const KanjiCode& k : KanjiTable) {
    if (k.codePoint == c) return k.cp932;
  }
  TextCannotBeMade("character missing from the CP932 table");
  return 0;
}

// The CP932 bytes of c, one of the program's own characters (ASCII or a
// double-byte character), written to out unless it is null; returns how many
// (1 or 2).  At compile time, where a character missing from the table stops
// the build.
[[nodiscard]] constexpr std::size_t PutOwnCp932(char32_t c, char* out) {
  if (c < FirstNonAscii) {
    if (out != nullptr) out[0] = static_cast<char>(c);
    return 1;
  }
  const std::uint16_t code = OwnCp932Code(c);
  if (out != nullptr) {
    out[0] = static_cast<char>(code >> 8);
    out[1] = static_cast<char>(code & 0xFF);
  }
  return 2;
}

// Decodes the UTF-8 character at text[i] (one to three bytes) and moves i
// past it.  For the program's own texts, at compile time.
[[nodiscard]] constexpr char32_t NextCodePoint(const char* text,
                                               std::size_t& i) {
  const auto byte = [&](std::size_t k) {
    return static_cast<char32_t>(static_cast<unsigned char>(text[k]));
  };
  const char32_t lead = byte(i);
  if (lead < 0x80) {
    i += 1;
    return lead;
  }
  if (lead < 0xE0) {
    const char32_t c = ((lead & 0x1F) << 6) | (byte(i + 1) & 0x3F);
    i += 2;
    return c;
  }
  if (lead < 0xF0) {
    const char32_t c = ((lead & 0x0F) << 12) | ((byte(i + 1) & 0x3F) << 6) |
                       (byte(i + 2) & 0x3F);
    i += 3;
    return c;
  }
  TextCannotBeMade("four-byte UTF-8 has no CP932 form");
  return 0;
}

// What a terminal's character set asks of the program's CP932.
enum class CharsetKind : std::uint8_t {
  ShiftJis,  // CP932 or Shift-JIS itself: bytes pass through unchanged
  Utf8,      // the own characters from their table, the rest by the codec
  Other,     // every character that is not ASCII by the codec
};

// The kind of a character set by its name, compared without case, '-' and
// '_' ("UTF-8", "utf8", "SJIS", "Shift_JIS", "CP932", "eucJP" ...).
[[nodiscard]] CharsetKind KindOfCharset(std::string_view name);

// The environment variables that choose the locale's character set, in the
// order in which they decide: the first that is set and not empty counts.
// An unset variable is empty here.
struct LocaleVariables {
  std::string_view all;    // LC_ALL
  std::string_view ctype;  // LC_CTYPE
  std::string_view lang;   // LANG
};

// The character set a terminal shows, by its locale.  codeset is the set of
// the locale that the system set up from the variables, or empty when it has
// no such locale (one never generated, or a bare "UTF-8"); then the locale's
// name says: its part after the dot, up to an '@' ("en_US.UTF-8",
// "ja_JP.eucJP@x"), or the whole name when it has no dot.  The C and POSIX
// locales, no locale at all, and a name that gives nothing are taken as
// UTF-8, as terminals are nowadays.  Never empty, and shorter than
// CharsetNameSize.
[[nodiscard]] std::string_view TerminalCharset(const LocaleVariables& locale,
                                               std::string_view codeset);
// The character set that a report (a view) is written in through a pipe:
// the locale's, as TerminalCharset tells it, as other command-line tools
// follow the locale; but empty (the program's CP932 as it is) for the C
// and POSIX locales and no locale at all, which tell nothing of what reads
// the pipe beyond ASCII.
[[nodiscard]] std::string_view ReportCharset(const LocaleVariables& locale,
                                             std::string_view codeset);

// The crossing between CP932 and one terminal character set.  Its codecs
// open at their first need; a codec that cannot open is not tried again.
// The longest character of any character set, and then some.
inline constexpr std::size_t MaxTypedCharacter = 8;
struct Crossing {
  CharsetKind kind = CharsetKind::ShiftJis;
  std::array<char, CharsetNameSize> name{};  // NUL-terminated
  Codec toTerminal;
  Codec fromTerminal;
  bool toTerminalTried = false;
  bool fromTerminalTried = false;
  // The bytes of a typed character that is not complete yet.
  std::array<char, MaxTypedCharacter> typed{};
  std::size_t typedLength = 0;
};

// Sets c up for the character set called name, closing any codec it had.  An
// empty name (no terminal) passes bytes through.  A set of kind Other that
// the codec cannot convert to and from, or a name too long to be one, is
// taken as UTF-8, as terminals are nowadays.
void SetUpCrossing(Crossing& c, std::string_view name);

// Shown for a character the terminal cannot show, one per column it takes.
inline constexpr char Replacement = '?';
// The most bytes one CP932 character becomes in any character set.
inline constexpr std::size_t MaxTerminalCharacter = 8;

struct Converted {
  std::size_t consumed = 0;  // bytes of the CP932 text taken
  std::size_t produced = 0;  // bytes written to out
};
// Converts the CP932 text into the terminal's character set in out, from
// its start for as long as out has room for MaxTerminalCharacter more bytes.
// A character the terminal cannot show, or a byte that is no character,
// comes out as one Replacement per column.  A lead byte at the very end is
// left for the trail byte that the next call brings, unless last is set.
[[nodiscard]] Converted ToTerminal(Crossing& c, std::span<const char> cp932,
                                   std::span<char> out, bool last);

// What one typed byte completed.
struct TypedCharacters {
  std::size_t cp932 = 0;  // bytes of their CP932 form
  std::size_t typed = 0;  // bytes they were typed as
};
// Takes one typed byte in the terminal's character set and writes the CP932
// form of the character it completes to out (2 * MaxTypedCharacter bytes
// fit every case), and the bytes it was typed as to typedOut.  A character
// that CP932 lacks, or bytes that are no character, give nothing.
inline constexpr std::size_t MaxCp932FromTyped = 2 * MaxTypedCharacter;
[[nodiscard]] TypedCharacters FromTerminal(
    Crossing& c, char typed, std::span<char, MaxCp932FromTyped> out,
    std::span<char, MaxTypedCharacter> typedOut);

// Turns a CP932 name (it ends at its first NUL) into the terminal's
// character set in out, NUL-terminated.  Returns false when the name has no
// form there or does not fit.
[[nodiscard]] bool NameToTerminal(Crossing& c, std::span<const char> name,
                                  std::span<char> out);

}  // namespace console
