// console/charset.cpp: CP932 inside, the terminal's character set outside.
#include "console/charset.hpp"

#include <algorithm>
#include <cstring>

namespace console {

namespace {

// Carries text between CP932 and a terminal's character set, in both directions, with a Crossing
// holding the state the functions share. SetUpCrossing has to come first: it fixes the kind that
// later calls branch on and drops old codecs and half-typed bytes. ToTerminal passes ASCII
// straight on, finds the program's own characters in a sorted table when the set is UTF-8, and
// gives the rest to a codec opened at first need. FromTerminal gathers typed bytes until the codec
// can make characters of them.
constexpr const char* Cp932Name = "CP932";
constexpr std::string_view Utf8Name = "UTF-8";

// The double-byte characters of the program's own texts, by CP932 code: the
// kana runs and the kanji table the texts are made with, turned round.
struct OwnCharacter {
  std::uint16_t cp932;
  char32_t codePoint;
};
// The Unicode blocks Hiragana and Katakana hold every kana that has a code.
constexpr char32_t KanaBlocksFirst = 0x3040;
constexpr char32_t KanaBlocksLast = 0x30FF;
// Counted with the same test that fills OwnCharacters, so the array has no spare entry. A spare
// one would be all zero and fail the three-byte check below.
constexpr std::size_t KanaCount = [] {
  std::size_t count = 0;
  for (char32_t c = KanaBlocksFirst; c <= KanaBlocksLast; ++c) {
    if (KanaCode(c) != 0) ++count;
  }
  return count;
}();
constexpr auto OwnCharacters = [] {
  std::array<OwnCharacter, KanaCount + std::size(KanjiTable)> table{};
  std::size_t n = 0;
  for (char32_t c = KanaBlocksFirst; c <= KanaBlocksLast; ++c) {
    if (const std::uint16_t code = KanaCode(c)) table[n++] = {code, c};
  }
  for (const KanjiCode& k : KanjiTable) table[n++] = {k.cp932, k.codePoint};
  // OwnCodePoint searches by halves, so the codes must ascend. A character listed twice in
  // KanjiTable does no harm: both entries carry the same code point.
  std::sort(table.begin(), table.end(),
            [](const OwnCharacter& a, const OwnCharacter& b) {
              return a.cp932 < b.cp932;
            });
  return table;
}();

// Below this a code point has a UTF-8 form shorter than three bytes.
constexpr char32_t ThreeByteUtf8First = 0x800;
static_assert(std::all_of(OwnCharacters.begin(), OwnCharacters.end(),
                          [](const OwnCharacter& k) {
                            return k.codePoint >= ThreeByteUtf8First &&
                                   k.codePoint < 0x10000;
                          }),
              "every own character is three bytes of UTF-8");

// The code point of the CP932 character lead, trail when it is one of the
// program's own; 0 otherwise.
char32_t OwnCodePoint(std::uint8_t lead, std::uint8_t trail) {
  // For example, lead 0x82 and trail 0xA0 make 0x82A0, which KanaCode gives for U+3042.
  const auto code = static_cast<std::uint16_t>(lead << 8 | trail);
  const auto* found = std::lower_bound(
      OwnCharacters.begin(), OwnCharacters.end(), code,
      [](const OwnCharacter& k, std::uint16_t c) { return k.cp932 < c; });
  // The search stops at the first code not below the one sought, which may be a different
  // character.
  return found != OwnCharacters.end() && found->cp932 == code ? found->codePoint
                                                              : 0;
}

// Writes the three-byte UTF-8 form of an own character at out.
void PutOwnUtf8(char32_t c, std::span<char> out) {
  // U+3042 splits into 0x3, 0x01 and 0x02, and so becomes E3 81 82.
  out[0] = static_cast<char>(0xE0 | c >> 12);
  out[1] = static_cast<char>(0x80 | (c >> 6 & 0x3F));
  out[2] = static_cast<char>(0x80 | (c & 0x3F));
}
constexpr std::size_t OwnUtf8Length = 3;

bool ToTerminalIsOpen(Crossing& c) {
  if (c.toTerminal.state == nullptr && !c.toTerminalTried) {
    // Set before the attempt, so that a codec that fails to open isn't asked for again at every
    // character. Only a new name clears it.
    c.toTerminalTried = true;
    (void)OpenCodec(c.toTerminal, c.name.data(), Cp932Name);
  }
  return c.toTerminal.state != nullptr;
}

bool FromTerminalIsOpen(Crossing& c) {
  if (c.fromTerminal.state == nullptr && !c.fromTerminalTried) {
    c.fromTerminalTried = true;
    (void)OpenCodec(c.fromTerminal, Cp932Name, c.name.data());
  }
  return c.fromTerminal.state != nullptr;
}

bool AllAscii(std::span<const char> bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](char b) {
    // Where char is signed, bytes from 0x80 up are negative and would pass for ASCII without the
    // cast.
    return static_cast<std::uint8_t>(b) < FirstNonAscii;
  });
}

}  // namespace

std::size_t Cp932CharacterLength(std::span<const char> text) {
  // A lead byte without a valid trail counts alone: 0x81 0x20 gives 1, and the space is then read
  // as itself.
  return text.size() >= 2 && IsLeadByte(static_cast<std::uint8_t>(text[0])) &&
                 IsTrailByte(static_cast<std::uint8_t>(text[1]))
             ? 2
             : 1;
}

CharsetKind KindOfCharset(std::string_view name) {
  std::array<char, CharsetNameSize> buffer{};
  // The result points into buffer. A name too long to fold comes back empty, matches nothing below
  // and ends as Other.
  const std::string_view folded = FoldedCharsetName(name, buffer);
  constexpr std::string_view ShiftJisNames[] = {
      "SHIFTJIS", "SJIS",       "CP932",    "WINDOWS31J",
      "MSKANJI",  "CSSHIFTJIS", "SJISOPEN", "SJISWIN"};
  if (std::find(std::begin(ShiftJisNames), std::end(ShiftJisNames), folded) !=
      std::end(ShiftJisNames)) {
    return CharsetKind::ShiftJis;
  }
  return folded == "UTF8" ? CharsetKind::Utf8 : CharsetKind::Other;
}

std::string_view TerminalCharset(const LocaleVariables& locale,
                                 std::string_view codeset) {
  std::string_view name = locale.all;
  if (name.empty()) name = locale.ctype;
  if (name.empty()) name = locale.lang;
  // Tested before codeset is looked at, so these locales give UTF-8 whatever the system reports.
  if (name.empty() || name == "C" || name == "POSIX") return Utf8Name;
  if (codeset.empty()) {
    const std::size_t dot = name.find('.');
    if (dot != std::string_view::npos) name.remove_prefix(dot + 1);
    // "ja_JP.eucJP@x" has become "eucJP@x" here and leaves "eucJP"; without an '@' the whole rest
    // is kept.
    codeset = name.substr(0, name.find('@'));
  }
  if (codeset.empty() || codeset.size() >= CharsetNameSize) return Utf8Name;
  return codeset;
}

void SetUpCrossing(Crossing& c, std::string_view name) {
  // The codecs and their tried flags belong to the old name, so they go with it. Clearing the
  // array first keeps the name NUL-terminated, as long as kept is shorter than the array and
  // doesn't point into it.
  const auto takeName = [&c](std::string_view kept) {
    CloseCodec(c.toTerminal);
    CloseCodec(c.fromTerminal);
    c.toTerminalTried = c.fromTerminalTried = false;
    c.name.fill('\0');
    std::copy(kept.begin(), kept.end(), c.name.begin());
  };
  c.typedLength = 0;
  if (name.empty()) {
    takeName({});
    c.kind = CharsetKind::ShiftJis;
    return;
  }
  c.kind =
      name.size() < c.name.size() ? KindOfCharset(name) : CharsetKind::Utf8;
  // The codec is asked by the one spelling of UTF-8 that it surely knows.
  takeName(c.kind == CharsetKind::Utf8 ? Utf8Name : name);
  // Kind Other relies on the codec for everything beyond ASCII, so both directions are opened now
  // rather than at first need. If either fails, takeName closes the one that opened and lets the
  // UTF-8 codecs be tried afresh.
  if (c.kind == CharsetKind::Other &&
      (!ToTerminalIsOpen(c) || !FromTerminalIsOpen(c))) {
    c.kind = CharsetKind::Utf8;
    takeName(Utf8Name);
  }
}

Converted ToTerminal(Crossing& c, std::span<const char> cp932,
                     std::span<char> out, bool last) {
  Converted done;
  if (c.kind == CharsetKind::ShiftJis) {
    const std::size_t n = std::min(cp932.size(), out.size());
    std::copy_n(cp932.begin(), n, out.begin());
    return {n, n};
  }
  // Room for the longest character is required up front, so none is cut off by a full out. The
  // caller sees from consumed where to go on.
  while (done.consumed < cp932.size() &&
         out.size() - done.produced >= MaxTerminalCharacter) {
    const std::span<const char> rest = cp932.subspan(done.consumed);
    std::span<char> room = out.subspan(done.produced);
    const auto lead = static_cast<std::uint8_t>(rest[0]);
    if (lead < FirstNonAscii) {
      room[0] = rest[0];
      ++done.consumed;
      ++done.produced;
      continue;
    }
    // Left unconsumed, so the caller must pass this byte again in front of the next ones.
    if (rest.size() == 1 && IsLeadByte(lead) && !last) break;
    const std::size_t length = Cp932CharacterLength(rest);
    const char32_t own =
        c.kind == CharsetKind::Utf8 && length == 2
            ? OwnCodePoint(lead, static_cast<std::uint8_t>(rest[1]))
            : 0;
    if (own != 0) {
      PutOwnUtf8(own, room);
      done.produced += OwnUtf8Length;
    } else {
      std::span<const char> in = rest.first(length);
      // RunCodec moves the front of to past what it wrote, so the shrinkage is the number of bytes
      // produced.
      std::span<char> to = room.first(MaxTerminalCharacter);
      if (ToTerminalIsOpen(c) &&
          RunCodec(c.toTerminal, in, to) == CodecResult::Done) {
        done.produced += MaxTerminalCharacter - to.size();
      } else {
        std::fill_n(room.begin(), length, Replacement);
        done.produced += length;
      }
    }
    done.consumed += length;
  }
  return done;
}

TypedCharacters FromTerminal(Crossing& c, char typed,
                             std::span<char, MaxCp932FromTyped> out,
                             std::span<char, MaxTypedCharacter> typedOut) {
  // The ASCII shortcut holds only with nothing pending: in some character sets a later byte of a
  // character lies below 0x80.
  if (c.kind == CharsetKind::ShiftJis ||
      (c.typedLength == 0 &&
       static_cast<std::uint8_t>(typed) < FirstNonAscii)) {
    out[0] = typed;
    typedOut[0] = typed;
    return {.cp932 = 1, .typed = 1};
  }
  if (!FromTerminalIsOpen(c)) return {};  // no character but ASCII is known
  if (c.typedLength == c.typed.size()) {
    // No character is this long: the oldest byte starts none.
    std::memmove(c.typed.data(), c.typed.data() + 1, --c.typedLength);
  }
  c.typed[c.typedLength++] = typed;
  TypedCharacters done;
  while (c.typedLength > 0) {
    // The codec keeps nothing between calls, so all pending bytes are run again. Typing E3 81 82
    // on a UTF-8 terminal gives Incomplete twice with nothing used, then Done with three bytes
    // used and two of CP932 written.
    std::span<const char> in(c.typed.data(), c.typedLength);
    std::span<char> to = std::span<char>(out).subspan(done.cp932);
    const std::size_t room = to.size();
    const CodecResult result = RunCodec(c.fromTerminal, in, to);
    done.cp932 += room - to.size();
    std::size_t used = c.typedLength - in.size();  // whole characters
    std::copy_n(c.typed.begin(), used, typedOut.subspan(done.typed).begin());
    done.typed += used;
    if (result == CodecResult::Incomplete) {
      if (used == 0) break;  // the next byte of the character is yet to come
    } else if (result != CodecResult::Done) {
      // Counted after the copy to typedOut, so the dropped byte isn't reported as typed. It also
      // makes each round use at least one byte, which ends the loop.
      ++used;  // the byte at the front begins no character that CP932 has
    }
    c.typedLength -= used;
    std::memmove(c.typed.data(), c.typed.data() + used, c.typedLength);
  }
  return done;
}

bool NameToTerminal(Crossing& c, std::span<const char> name,
                    std::span<char> out) {
  const auto end = std::find(name.begin(), name.end(), '\0');
  const std::span<const char> text(name.begin(), end);
  if (out.empty()) return false;
  // ASCII is the same in UTF-8.
  if (c.kind == CharsetKind::ShiftJis ||
      (c.kind == CharsetKind::Utf8 && AllAscii(text))) {
    // Equal sizes fail too, since the NUL needs a byte of its own.
    if (text.size() >= out.size()) return false;
    std::copy(text.begin(), text.end(), out.begin());
    out[text.size()] = '\0';
    return true;
  }
  std::span<const char> in = text;
  std::span<char> to = out.first(out.size() - 1);
  // A name is converted whole or refused; no Replacement is put in, as that would make it a
  // different name.
  if (!ToTerminalIsOpen(c) ||
      RunCodec(c.toTerminal, in, to) != CodecResult::Done) {
    return false;
  }
  // With out of 16 bytes and 6 written, to has 9 left of 15, and the NUL goes to index 6.
  out[out.size() - 1 - to.size()] = '\0';
  return true;
}

}  // namespace console
