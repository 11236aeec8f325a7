// model/key_folding.cpp: a real text's characters as the keys that type them.
#include "model/key_folding.hpp"

#include <algorithm>
#include <string_view>

namespace model {

namespace {

// What a byte is to UTF-8.
enum class ByteClass : std::uint8_t {
  Ascii,         // 00h..7Fh: a character of its own
  Continuation,  // 80h..BFh: within a sequence only
  Lead2,         // C2h..DFh: begins a sequence of two
  Lead3,         // E0h..EFh: of three
  Lead4,         // F0h..F4h: of four
  Never,         // C0h, C1h, F5h..FFh: in no well-formed sequence
};

constexpr std::array<ByteClass, 256> ByteClasses = [] {
  std::array<ByteClass, 256> classes{};
  for (std::size_t b = 0; b < 256; ++b) {
    classes[b] = b < 0x80   ? ByteClass::Ascii
                 : b < 0xC0 ? ByteClass::Continuation
                 : b < 0xC2 ? ByteClass::Never
                 : b < 0xE0 ? ByteClass::Lead2
                 : b < 0xF0 ? ByteClass::Lead3
                 : b < 0xF5 ? ByteClass::Lead4
                            : ByteClass::Never;
  }
  return classes;
}();

// The characters of Windows-1252's 80h..9Fh; 0 where it has none.  The rest
// of its upper half is Latin-1's, the byte's own value.
constexpr std::array<char32_t, 32> Windows1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The characters beyond ASCII that keys type, by the keys; every other is
// dropped.  In order of the character.
struct KeyForm {
  char32_t character;
  std::string_view keys;
};
constexpr KeyForm KeyForms[] = {
    {0x00A0, " "},   // no-break space
    {0x00AB, "\""},  // left guillemet
    {0x00BB, "\""},  // right guillemet
    {0x2000, " "},   // the spaces of other widths
    {0x2001, " "},   {0x2002, " "}, {0x2003, " "}, {0x2004, " "},
    {0x2005, " "},   {0x2006, " "}, {0x2007, " "}, {0x2008, " "},
    {0x2009, " "},   {0x200A, " "}, {0x2010, "-"},  // hyphen
    {0x2011, "-"},                                  // non-breaking hyphen
    {0x2012, "-"},                                  // figure dash
    {0x2013, "-"},                                  // en dash
    {0x2014, "-"},                                  // em dash
    {0x2015, "-"},                                  // horizontal bar
    {0x2018, "'"},    // left single quotation mark
    {0x2019, "'"},    // right single quotation mark, the apostrophe
    {0x201A, "'"},    // low single quotation mark
    {0x201B, "'"},    // reversed single quotation mark
    {0x201C, "\""},   // left double quotation mark
    {0x201D, "\""},   // right double quotation mark
    {0x201E, "\""},   // low double quotation mark
    {0x201F, "\""},   // reversed double quotation mark
    {0x2026, "..."},  // ellipsis
    {0x2028, " "},    // line separator
    {0x2029, " "},    // paragraph separator
    {0x202F, " "},    // narrow no-break space
    {0x2032, "'"},    // prime
    {0x2033, "\""},   // double prime
    {0x205F, " "},    // medium mathematical space
    {0x2212, "-"},    // minus sign
    {0x3000, " "},    // ideographic space
};
static_assert(std::is_sorted(std::begin(KeyForms), std::end(KeyForms),
                             [](const KeyForm& a, const KeyForm& b) {
                               return a.character < b.character;
                             }),
              "KeyForms is searched by its characters");

// The keys of character c: itself for a printable ASCII one, a space for
// a tab or a line end, those of KeyForms, or none.
std::string_view KeysOf(char32_t c) {
  static constexpr std::string_view Space = " ";
  if (c < 0x80) {
    if (IsKeyChar(static_cast<std::uint8_t>(c))) {
      static constexpr std::array<char, 0x80> Ascii = [] {
        std::array<char, 0x80> a{};
        for (std::size_t i = 0; i < a.size(); ++i) a[i] = static_cast<char>(i);
        return a;
      }();
      return {&Ascii[c], 1};
    }
    return c >= '\t' && c <= '\r' ? Space : std::string_view{};
  }
  const auto* form = std::lower_bound(
      std::begin(KeyForms), std::end(KeyForms), c,
      [](const KeyForm& f, char32_t x) { return f.character < x; });
  if (form != std::end(KeyForms) && form->character == c) return form->keys;
  return {};
}

// Writes the keys of c at out, a run of spaces as one; counts c.  Returns
// how many it wrote.
std::size_t Put(FoldState& s, char32_t c, char* out) {
  const std::string_view keys = KeysOf(c);
  if (keys.empty()) {
    ++s.dropped;
    return 0;
  }
  if (keys == " ") {
    if (s.afterSpace) return 0;
    s.afterSpace = true;
    *out = ' ';
    ++s.written;
    return 1;
  }
  s.afterSpace = false;
  std::copy(keys.begin(), keys.end(), out);
  s.written += keys.size();
  return keys.size();
}

// The Windows-1252 character of byte b.
char32_t Windows1252(std::uint8_t b) {
  return b >= 0x80 && b < 0xA0 ? Windows1252High[b - 0x80] : char32_t{b};
}

// The bytes of an unfinished sequence, each a Windows-1252 character.
std::size_t PutPending(FoldState& s, char* out) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < s.pendingCount; ++i) {
    n += Put(s, Windows1252(s.pending[i]), out + n);
  }
  s.pendingCount = 0;
  return n;
}

// True when b may stand at place (1..size-1) of the sequence that lead
// begins: the second byte is held to the ranges that leave out overlong
// forms, surrogates and characters past 10FFFFh.
bool Continues(std::uint8_t lead, std::size_t place, std::uint8_t b) {
  if (ByteClasses[b] != ByteClass::Continuation) return false;
  if (place != 1) return true;
  switch (lead) {
  case 0xE0: return b >= 0xA0;
  case 0xED: return b < 0xA0;
  case 0xF0: return b >= 0x90;
  case 0xF4: return b < 0x90;
  default: return true;
  }
}

// The character of a whole sequence.
char32_t Decoded(const FoldState& s) {
  constexpr std::array<std::uint8_t, MaxSequenceSize + 1> LeadMask = {
      0, 0x7F, 0x1F, 0x0F, 0x07};
  char32_t c = s.pending[0] & LeadMask[s.sequenceSize];
  for (std::size_t i = 1; i < s.sequenceSize; ++i) {
    c = (c << 6) | (s.pending[i] & 0x3Fu);
  }
  return c;
}

}  // namespace

std::size_t FoldBytes(FoldState& s, std::span<const std::uint8_t> in,
                      std::span<char> out) {
  char* at = out.data();
  for (const std::uint8_t b : in) {
    if (s.pendingCount != 0) {
      if (Continues(s.pending[0], s.pendingCount, b)) {
        s.pending[s.pendingCount++] = b;
        if (s.pendingCount == s.sequenceSize) {
          s.pendingCount = 0;
          at += Put(s, Decoded(s), at);
        }
        continue;
      }
      at += PutPending(s, at);
    }
    switch (ByteClasses[b]) {
    case ByteClass::Lead2:
    case ByteClass::Lead3:
    case ByteClass::Lead4:
      s.pending[0] = b;
      s.pendingCount = 1;
      s.sequenceSize =
          static_cast<std::uint8_t>(2 + static_cast<int>(ByteClasses[b]) -
                                    static_cast<int>(ByteClass::Lead2));
      break;
    case ByteClass::Ascii: at += Put(s, b, at); break;
    case ByteClass::Continuation:
    case ByteClass::Never: at += Put(s, Windows1252(b), at); break;
    }
  }
  return static_cast<std::size_t>(at - out.data());
}

std::size_t FinishFolding(FoldState& s, std::span<char, FinishedSize> out) {
  return PutPending(s, out.data());
}

FoldedCharacter FoldCharacter(std::span<const std::uint8_t> bytes) {
  const std::uint8_t lead = bytes.front();
  const ByteClass kind = ByteClasses[lead];
  if (kind == ByteClass::Lead2 || kind == ByteClass::Lead3 ||
      kind == ByteClass::Lead4) {
    FoldState s;
    s.pending[0] = lead;
    s.sequenceSize = static_cast<std::uint8_t>(
        2 + static_cast<int>(kind) - static_cast<int>(ByteClass::Lead2));
    std::size_t n = 1;
    for (;
         n < s.sequenceSize && n < bytes.size() && Continues(lead, n, bytes[n]);
         ++n) {
      s.pending[n] = bytes[n];
    }
    if (n == s.sequenceSize) {
      const char32_t c = Decoded(s);
      return {.size = n, .keys = KeysOf(c), .character = c};
    }
  }
  const char32_t c = kind == ByteClass::Ascii ? lead : Windows1252(lead);
  return {.size = 1, .keys = KeysOf(c), .character = c};
}

}  // namespace model
