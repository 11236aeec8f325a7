// practice/keyboards.hpp: the keyboards, row by row as their keys lie: what
// each key types alone and with Shift, and the finger that strikes it.
//
// The four rows of keys above the space bar (digits, Q, A, Z as on US) of
// each layout the keys' view draws and the pairs' kinds follow: JIS 106,
// US 101, and the US Dvorak, Colemak, French AZERTY and German QWERTZ
// layouts.  Only what a key types in ASCII counts; what a layout types on a
// dead key or with AltGr is left out, as is every character that no ASCII
// key types (é, ß, £).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "practice/key_stats.hpp"

namespace practice {

enum class KeyboardLayout : std::uint8_t {
  Jis,      // JIS 106: the apostrophe is Shift and 7, '"' Shift and 2
  Us,       // US 101: the apostrophe has a key of its own, right of ";"
  Dvorak,   // US Dvorak
  Colemak,  // Colemak, on a US keyboard
  Azerty,   // French AZERTY: the digits with Shift
  Qwertz,   // German QWERTZ
};
inline constexpr std::size_t LayoutCount = 6;

// Fingers 1..4 are the left hand's, little finger first; 5..8 the right
// hand's, forefinger first; 0 none (the thumb on the space bar).
using Finger = std::uint8_t;
inline constexpr Finger LastLeftFinger = 4;

// A key: its label (one ASCII character; a letter's is its capital), what
// it types alone and with Shift (0: nothing that counts), and its finger.
struct KeyCap {
  char label = ' ';
  KeyIndex alone = 0;
  KeyIndex shifted = 0;
  Finger finger = 0;
};

inline constexpr std::size_t KeyRows = 4;
inline constexpr std::size_t MaxRowKeys = 13;
struct KeyRow {
  std::array<KeyCap, MaxRowKeys> caps{};
  std::uint8_t count = 0;
  [[nodiscard]] std::span<const KeyCap> Caps() const {
    return std::span(caps).first(count);
  }
};
using Keyboard = std::array<KeyRow, KeyRows>;

// The rows of layout, the digits' first.
[[nodiscard]] const Keyboard& KeyboardOf(KeyboardLayout layout);

// The finger that types key on layout (Enter: the right little finger; the
// space and a character the layout does not type: 0), and the key that
// types it there, as its row and column (0xFF: none).
[[nodiscard]] Finger FingerOf(KeyboardLayout layout, KeyIndex key);
[[nodiscard]] std::uint8_t PlaceOf(KeyboardLayout layout, KeyIndex key);

}  // namespace practice
