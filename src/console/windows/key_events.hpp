// console/windows/key_events.hpp: a Windows console's key events turned into
// the program's keys.
//
// The console reports every key as it goes down and up, with its virtual key,
// its scan code, the character it types (if any) and the state of the
// modifiers, as DOS's keyboard did: a key that types a character is that
// character's CP932 bytes, and a key with none is two keys, 0 and its scan
// code.  This is that translation alone, on the fields of one event: no
// console, no conversion and no state, so that any platform can test it.
#pragma once

#include <array>
#include <cstdint>

#include "console/keys.hpp"

namespace console {

// The fields of one key event that the translation reads.
struct KeyEvent {
  bool keyDown = false;          // a key going up types nothing
  std::uint16_t virtualKey = 0;  // the system's code of the key (VK_...)
  std::uint16_t scanCode = 0;    // the keyboard's own code; 0 when synthetic
  bool hasCharacter = false;     // the event carries a character (not NUL)
  // The character in CP932, when it has one there: 1 or 2 bytes; 0 bytes
  // for a character that CP932 lacks.
  std::array<std::uint8_t, 2> cp932{};
  std::uint8_t cp932Length = 0;
  std::uint32_t controlState = 0;  // the modifiers (..._PRESSED), as given
};

// The bits of controlState that the translation looks at, as the system
// defines them.
namespace control {
inline constexpr std::uint32_t RightAlt = 0x0001;
inline constexpr std::uint32_t LeftAlt = 0x0002;
inline constexpr std::uint32_t RightCtrl = 0x0004;
inline constexpr std::uint32_t LeftCtrl = 0x0008;
}  // namespace control

// The program's keys for one event: a character's CP932 bytes; for a key
// without a character (or one typed with Alt, as DOS gave it) 0 and the scan
// code, F11 and F12 as the PC's 85h and 86h; nothing for a key going up, a
// modifier or lock key alone, an input method's own key, an event without
// a scan code, or a character that CP932 lacks.
[[nodiscard]] DecodedKeys TranslateKeyEvent(const KeyEvent& event);

}  // namespace console
