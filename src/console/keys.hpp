// console/keys.hpp: a terminal's key sequences turned into the program's keys.
//
// A terminal sends a cursor or function key as an escape sequence; the
// program expects the keys of the PC keyboard, where such a key is two keys
// in a row: 0, then its scan code.  The decoder works on bytes alone, one at
// a time, with no clock and no I/O: the reader tells it when no further byte
// came in time, which is how a lone ESC is told from the start of a sequence.
#pragma once

#include <array>
#include <cstdint>

namespace console {

// The first of the two keys that a key with no character gives.
inline constexpr std::uint8_t ExtendedKeyLead = 0x00;

// The keys the dialogue acts on, as the program reads them.
namespace key {
inline constexpr std::uint8_t Backspace = 0x08;
inline constexpr std::uint8_t Enter = 0x0D;
inline constexpr std::uint8_t Escape = 0x1B;
// DEL, which most terminals send for Backspace: read as Backspace.
inline constexpr std::uint8_t Rubout = 0x7F;
}  // namespace key

// The scan codes of the keys the terminal sends as sequences.
namespace scan {
inline constexpr std::uint8_t F1 = 0x3B;  // F1 to F10 are 3Bh to 44h
inline constexpr std::uint8_t F10 = 0x44;
inline constexpr std::uint8_t Home = 0x47;
inline constexpr std::uint8_t Up = 0x48;
inline constexpr std::uint8_t PageUp = 0x49;
inline constexpr std::uint8_t Left = 0x4B;
inline constexpr std::uint8_t Right = 0x4D;
inline constexpr std::uint8_t End = 0x4F;
inline constexpr std::uint8_t Down = 0x50;
inline constexpr std::uint8_t PageDown = 0x51;
inline constexpr std::uint8_t Insert = 0x52;
inline constexpr std::uint8_t Delete = 0x53;
inline constexpr std::uint8_t F11 = 0x85;
inline constexpr std::uint8_t F12 = 0x86;
}  // namespace scan

// A key and when it came: the MonotonicMs of the read that brought its last
// byte.
struct TimedKey {
  std::uint8_t key = 0;
  std::uint64_t atMs = 0;
};

// Where the decoder stands within a sequence.  Zero-initialised: no sequence.
struct KeyDecoder {
  std::uint8_t stage = 0;       // 0: between keys; else inside a sequence
  std::uint8_t introducer = 0;  // '[' or 'O', once it has come
  std::uint16_t number = 0;     // the first parameter, 0..9999
  bool numberDone = false;      // a ';' ended the first parameter
  bool unknown = false;         // the sequence can name no key
};

// The keys one step of the decoder completes: none, one or two.
struct DecodedKeys {
  std::array<std::uint8_t, 2> keys{};
  std::uint8_t count = 0;
};

// Feeds the next byte from the terminal.  Bytes outside a sequence are keys
// as they are, but Backspace (Rubout or 08h) is key::Backspace.  A known
// sequence gives ExtendedKeyLead and its scan code; an unknown one gives
// nothing at all.
[[nodiscard]] DecodedKeys DecodeKeyByte(KeyDecoder& d, std::uint8_t byte);

// Tells the decoder that no byte followed in time: a lone ESC is the key 1Bh,
// and an unfinished sequence is dropped.  Nothing happens between keys.
[[nodiscard]] DecodedKeys ExpireKeySequence(KeyDecoder& d);

// True while the decoder holds the start of a sequence, so the reader should
// wait only a short while for the next byte.
[[nodiscard]] bool AwaitingSequence(const KeyDecoder& d);

}  // namespace console
