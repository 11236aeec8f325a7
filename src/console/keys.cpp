// console/keys.cpp: a terminal's key sequences turned into the program's keys.
//
// The forms understood are those that common terminals send: xterm in normal
// and application cursor mode (ESC [ A, ESC O A), the VT220 numbered keys
// (ESC [ 3 ~), the Linux console's F1 to F5 (ESC [ [ A), rxvt (ESC [ 7 ~,
// ESC [ a, ESC [ 2 $) and xterm's modified forms (ESC [ 1 ; 5 A), whose
// modifiers are ignored.  Any other well-formed sequence is read to its end
// and dropped, so that it never reaches the program as stray letters.
#include "console/keys.hpp"

#include <cstddef>

namespace console {

namespace {

constexpr std::uint16_t MaxNumber = 9999;  // far above any key's number

enum Stage : std::uint8_t {
  Ground = 0,  // between keys
  AfterEscape,
  CsiStart,  // ESC [ has come; a second [ means the Linux console
  CsiBody,
  Ss3Body,        // ESC O has come
  LinuxFunction,  // ESC [ [ has come
};

// The role a byte plays inside a sequence.
enum ByteClass : std::uint8_t {
  Stray,         // a control, DEL or non-ASCII byte: no part of any sequence
  Digit,         // 0-9: part of a parameter
  Separator,     // ; or : between parameters
  Private,       // < = > ?: a report, never a key
  Intermediate,  // 20h-2Fh: a form no key takes
  Final,         // 40h-7Eh: the sequence ends here
};

constexpr std::array<ByteClass, 256> ByteClasses = [] {
  std::array<ByteClass, 256> table{};  // Stray unless set below
  for (std::size_t b = 0x20; b <= 0x2F; ++b) table[b] = Intermediate;
  for (std::size_t b = '0'; b <= '9'; ++b) table[b] = Digit;
  table[':'] = Separator;
  table[';'] = Separator;
  for (std::size_t b = '<'; b <= '?'; ++b) table[b] = Private;
  for (std::size_t b = 0x40; b <= 0x7E; ++b) table[b] = Final;
  // rxvt ends its shifted numbered keys with $ (ESC [ 2 $).
  table['$'] = Final;
  return table;
}();

// Scan codes by the final byte of ESC [ x or ESC O x; 0 for none.
constexpr std::array<std::uint8_t, 128> LetterKeys = [] {
  std::array<std::uint8_t, 128> table{};
  table['A'] = scan::Up;
  table['B'] = scan::Down;
  table['C'] = scan::Right;
  table['D'] = scan::Left;
  table['H'] = scan::Home;
  table['F'] = scan::End;
  table['P'] = scan::F1;  // xterm: ESC O P, or ESC [ 1 ; 2 P with a modifier
  table['Q'] = scan::F1 + 1;
  table['R'] = scan::F1 + 2;
  table['S'] = scan::F1 + 3;
  table['a'] = scan::Up;  // rxvt: Shift (ESC [ a) and Ctrl (ESC O a) arrows
  table['b'] = scan::Down;
  table['c'] = scan::Right;
  table['d'] = scan::Left;
  return table;
}();

// Scan codes by the number of ESC [ n ~ (rxvt: also ^, $ and @); 0 for none.
constexpr std::array<std::uint8_t, 25> NumberedKeys = [] {
  std::array<std::uint8_t, 25> table{};
  table[1] = scan::Home;  // VT220 Find
  table[2] = scan::Insert;
  table[3] = scan::Delete;
  table[4] = scan::End;  // VT220 Select
  table[5] = scan::PageUp;
  table[6] = scan::PageDown;
  table[7] = scan::Home;  // rxvt
  table[8] = scan::End;   // rxvt
  for (std::uint8_t f = 0; f < 5; ++f) {
    table[11 + f] = static_cast<std::uint8_t>(scan::F1 + f);  // F1-F5
  }
  for (std::uint8_t f = 0; f < 5; ++f) {
    table[17 + f] = static_cast<std::uint8_t>(scan::F1 + 5 + f);  // F6-F10
  }
  table[23] = scan::F11;
  table[24] = scan::F12;
  return table;
}();
static_assert(NumberedKeys[21] == scan::F10);

constexpr bool EndsNumberedKey(std::uint8_t byte) {
  return byte == '~' || byte == '^' || byte == '$' || byte == '@';
}

void Push(DecodedKeys& out, std::uint8_t key) { out.keys[out.count++] = key; }

void PushExtended(DecodedKeys& out, std::uint8_t code) {
  Push(out, ExtendedKeyLead);
  Push(out, code);
}

// A byte between keys.
void DecodeGround(KeyDecoder& d, std::uint8_t byte, DecodedKeys& out) {
  if (byte == key::Escape) {
    d = KeyDecoder{.stage = AfterEscape};
  } else if (byte == key::Rubout || byte == key::Backspace) {
    Push(out, key::Backspace);
  } else {
    Push(out, byte);
  }
}

// The scan code that a sequence ending in final names, or 0 for none.
std::uint8_t KeyOfSequence(const KeyDecoder& d, std::uint8_t final) {
  if (d.unknown) return 0;
  if (!EndsNumberedKey(final)) return LetterKeys[final];  // final is below 80h
  if (d.introducer != '[' || d.number >= NumberedKeys.size()) return 0;
  return NumberedKeys[d.number];
}

void FinishSequence(KeyDecoder& d, std::uint8_t final, DecodedKeys& out) {
  const std::uint8_t code = KeyOfSequence(d, final);
  d = KeyDecoder{};
  if (code != 0) PushExtended(out, code);
}

// A byte of the parameters, or the end, of ESC [ ... and ESC O ....
void DecodeSequence(KeyDecoder& d, std::uint8_t byte, DecodedKeys& out) {
  d.stage = d.introducer == '[' ? CsiBody : Ss3Body;
  switch (ByteClasses[byte]) {
  case Digit:
    if (!d.numberDone) {
      const int number = d.number * 10 + (byte - '0');
      d.number =
          static_cast<std::uint16_t>(number > MaxNumber ? MaxNumber : number);
    }
    break;
  case Separator: d.numberDone = true; break;
  case Private:
  case Intermediate: d.unknown = true; break;
  case Final: FinishSequence(d, byte, out); break;
  case Stray:
    // Not a sequence after all: drop what came and take the byte afresh.
    d = KeyDecoder{};
    DecodeGround(d, byte, out);
    break;
  }
}

}  // namespace

DecodedKeys DecodeKeyByte(KeyDecoder& d, std::uint8_t byte) {
  DecodedKeys out;
  switch (d.stage) {
  case AfterEscape:
    if (byte == '[' || byte == 'O') {
      d.stage = byte == '[' ? CsiStart : Ss3Body;
      d.introducer = byte;
    } else {
      // Two keys typed in quick succession: ESC, then this one.
      Push(out, key::Escape);
      d = KeyDecoder{};
      DecodeGround(d, byte, out);
    }
    break;
  case CsiStart:
    if (byte == '[') {
      d.stage = LinuxFunction;
    } else {
      DecodeSequence(d, byte, out);
    }
    break;
  case CsiBody:
  case Ss3Body: DecodeSequence(d, byte, out); break;
  case LinuxFunction:
    if (ByteClasses[byte] == Final) {
      d = KeyDecoder{};
      if (byte >= 'A' && byte <= 'E') {
        PushExtended(out, static_cast<std::uint8_t>(scan::F1 + (byte - 'A')));
      }
    } else {
      d = KeyDecoder{};
      DecodeGround(d, byte, out);
    }
    break;
  default: DecodeGround(d, byte, out); break;
  }
  return out;
}

DecodedKeys ExpireKeySequence(KeyDecoder& d) {
  DecodedKeys out;
  if (d.stage == AfterEscape) Push(out, key::Escape);
  d = KeyDecoder{};
  return out;
}

bool AwaitingSequence(const KeyDecoder& d) { return d.stage != Ground; }

}  // namespace console
