// console/windows/key_events.cpp: a Windows console's key events turned into
// the program's keys.
#include "console/windows/key_events.hpp"

#include <algorithm>

namespace console {

namespace {

// The virtual keys that type nothing on their own: the modifiers, the locks,
// the Windows and menu keys, and the keys of a Japanese input method, which
// sends the characters it makes as events of their own.
constexpr std::uint16_t SilentKeys[] = {
    0x10, 0x11, 0x12,                    // VK_SHIFT, VK_CONTROL, VK_MENU (Alt)
    0x13, 0x14,                          // VK_PAUSE, VK_CAPITAL
    0x15, 0x16, 0x17, 0x18, 0x19, 0x1A,  // VK_KANA to VK_IME_OFF
    0x1C, 0x1D, 0x1E, 0x1F,              // VK_CONVERT to VK_MODECHANGE
    0x5B, 0x5C, 0x5D,                    // VK_LWIN, VK_RWIN, VK_APPS
    0x90, 0x91,                          // VK_NUMLOCK, VK_SCROLL
    0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5,  // left and right Shift, Ctrl, Alt
    0xE5,                                // VK_PROCESSKEY: the input method's
    0xF0, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5,  // the OEM keys of a Japanese keyboard
};

// The keyboard's scan codes of F11 and F12, which the PC's keyboard services
// gave the programs as codes of their own.
constexpr std::uint16_t F11Key = 0x57;
constexpr std::uint16_t F12Key = 0x58;
// Scan codes of the keyboard's own keys lie below this; the rest are
// flags or keys of no PC keyboard.
constexpr std::uint16_t ScanCodeLimit = 0x80;

constexpr std::uint32_t AnyAlt = control::LeftAlt | control::RightAlt;
constexpr std::uint32_t AnyCtrl = control::LeftCtrl | control::RightCtrl;

DecodedKeys Extended(std::uint16_t scanCode) {
  std::uint8_t code = static_cast<std::uint8_t>(scanCode);
  if (scanCode == F11Key) code = scan::F11;
  if (scanCode == F12Key) code = scan::F12;
  return DecodedKeys{.keys = {ExtendedKeyLead, code}, .count = 2};
}

}  // namespace

DecodedKeys TranslateKeyEvent(const KeyEvent& event) {
  if (!event.keyDown) return {};
  if (std::find(std::begin(SilentKeys), std::end(SilentKeys),
                event.virtualKey) != std::end(SilentKeys)) {
    return {};
  }
  const bool knownKey = event.scanCode != 0 && event.scanCode < ScanCodeLimit;
  // Alt with a letter is a key of its own, as on the PC; AltGr, which the
  // system reports as Ctrl and Alt, types its character.
  const bool alt =
      (event.controlState & AnyAlt) != 0 && (event.controlState & AnyCtrl) == 0;
  if (event.hasCharacter && !(alt && knownKey)) {
    DecodedKeys keys;
    keys.count = std::min<std::uint8_t>(event.cp932Length, 2);
    std::copy_n(event.cp932.begin(), keys.count, keys.keys.begin());
    return keys;
  }
  if (!knownKey) return {};
  return Extended(event.scanCode);
}

}  // namespace console
