// Tests of the Windows console's key translation: the fields of real key
// events in, the program's keys out.
#include "console/windows/key_events.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace {

using namespace std::string_view_literals;
using console::KeyEvent;
namespace control = console::control;

// The virtual keys and scan codes of the keys below, as a US or Japanese
// keyboard reports them.
constexpr std::uint16_t VkReturn = 0x0D;
constexpr std::uint16_t VkEscape = 0x1B;
constexpr std::uint16_t VkBack = 0x08;
constexpr std::uint16_t VkShift = 0x10;
constexpr std::uint16_t VkControl = 0x11;
constexpr std::uint16_t VkMenu = 0x12;
constexpr std::uint16_t VkCapital = 0x14;
constexpr std::uint16_t VkKanji = 0x19;
constexpr std::uint16_t VkConvert = 0x1C;
constexpr std::uint16_t VkProcessKey = 0xE5;
constexpr std::uint16_t VkLeft = 0x25;
constexpr std::uint16_t VkUp = 0x26;
constexpr std::uint16_t VkRight = 0x27;
constexpr std::uint16_t VkDown = 0x28;
constexpr std::uint16_t VkPrior = 0x21;
constexpr std::uint16_t VkNext = 0x22;
constexpr std::uint16_t VkEnd = 0x23;
constexpr std::uint16_t VkHome = 0x24;
constexpr std::uint16_t VkInsert = 0x2D;
constexpr std::uint16_t VkDelete = 0x2E;
constexpr std::uint16_t VkF1 = 0x70;
constexpr std::uint16_t VkF10 = 0x79;
constexpr std::uint16_t VkF11 = 0x7A;
constexpr std::uint16_t VkF12 = 0x7B;
constexpr std::uint16_t VkA = 0x41;
constexpr std::uint16_t VkQ = 0x51;
constexpr std::uint16_t Vk2 = 0x32;
constexpr std::uint16_t VkNumpad8 = 0x68;
constexpr std::uint32_t Enhanced = 0x0100;  // ENHANCED_KEY
constexpr std::uint32_t Shift = 0x0010;     // SHIFT_PRESSED
constexpr std::uint32_t NumLock = 0x0020;   // NUMLOCK_ON

// A key going down that types the given CP932 bytes (none: no character).
KeyEvent Down(std::uint16_t virtualKey, std::uint16_t scanCode,
              std::string_view cp932, std::uint32_t state = 0) {
  KeyEvent e{.keyDown = true,
             .virtualKey = virtualKey,
             .scanCode = scanCode,
             .hasCharacter = !cp932.empty(),
             .controlState = state};
  e.cp932Length = static_cast<std::uint8_t>(cp932.size());
  for (std::size_t i = 0; i < cp932.size(); ++i) {
    e.cp932[i] = static_cast<std::uint8_t>(cp932[i]);
  }
  return e;
}

std::string Keys(const console::DecodedKeys& keys) {
  std::string out;
  for (std::uint8_t i = 0; i < keys.count; ++i) {
    out.push_back(static_cast<char>(keys.keys[i]));
  }
  return out;
}

struct Case {
  std::string_view what;
  KeyEvent event;
  std::string_view keys;
};

void ExpectCases(std::initializer_list<Case> cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Keys(console::TranslateKeyEvent(c.event)), c.keys);
  }
}

TEST(TranslateKeyEvent, ACharacterIsItsCp932Bytes) {
  ExpectCases({
      {"a", Down(VkA, 0x1E, "a"), "a"},
      {"Shift-a", Down(VkA, 0x1E, "A", Shift), "A"},
      {"Shift-a with Caps Lock", Down(VkA, 0x1E, "a", Shift | 0x0080), "a"},
      {"Enter", Down(VkReturn, 0x1C, "\r"), "\r"},
      {"Enter on the keypad", Down(VkReturn, 0x1C, "\r", Enhanced), "\r"},
      {"Esc", Down(VkEscape, 0x01, "\x1b"), "\x1b"},
      {"Backspace", Down(VkBack, 0x0E, "\b"), "\b"},
      {"Ctrl-A", Down(VkA, 0x1E, "\x01", control::LeftCtrl), "\x01"},
      {"Ctrl-Q", Down(VkQ, 0x10, "\x11", control::RightCtrl), "\x11"},
      {"8 on the keypad with Num Lock", Down(VkNumpad8, 0x48, "8", NumLock),
       "8"},
      // An input method hands over what it made with no key of its own.
      {"hiragana a", Down(0, 0, "\x82\xa0"), "\x82\xa0"},
      {"the kanji of practice", Down(0, 0, "\x97\xfb"), "\x97\xfb"},
      {"half-width katakana a", Down(0, 0, "\xb1"), "\xb1"},
      // AltGr is Ctrl and Alt: it types its character.
      {"AltGr-q", Down(VkQ, 0x10, "@", control::RightAlt | control::LeftCtrl),
       "@"},
  });
}

TEST(TranslateKeyEvent, AKeyWithoutACharacterIsZeroAndItsScanCode) {
  ExpectCases({
      {"F1", Down(VkF1, 0x3B, ""), "\x00\x3b"sv},
      {"F10", Down(VkF10, 0x44, ""), "\x00\x44"sv},
      {"F11", Down(VkF11, 0x57, ""), "\x00\x85"sv},
      {"F12", Down(VkF12, 0x58, ""), "\x00\x86"sv},
      {"Home", Down(VkHome, 0x47, "", Enhanced), "\x00\x47"sv},
      {"Up", Down(VkUp, 0x48, "", Enhanced), "\x00\x48"sv},
      {"PageUp", Down(VkPrior, 0x49, "", Enhanced), "\x00\x49"sv},
      {"Left", Down(VkLeft, 0x4B, "", Enhanced), "\x00\x4b"sv},
      {"Right", Down(VkRight, 0x4D, "", Enhanced), "\x00\x4d"sv},
      {"End", Down(VkEnd, 0x4F, "", Enhanced), "\x00\x4f"sv},
      {"Down", Down(VkDown, 0x50, "", Enhanced), "\x00\x50"sv},
      {"PageDown", Down(VkNext, 0x51, "", Enhanced), "\x00\x51"sv},
      {"Insert", Down(VkInsert, 0x52, "", Enhanced), "\x00\x52"sv},
      {"Delete", Down(VkDelete, 0x53, "", Enhanced), "\x00\x53"sv},
      {"8 on the keypad without Num Lock", Down(VkNumpad8, 0x48, ""),
       "\x00\x48"sv},
      // The modifiers of a key without a character are not told apart.
      {"Ctrl-Right", Down(VkRight, 0x4D, "", Enhanced | control::LeftCtrl),
       "\x00\x4d"sv},
      {"Shift-F1", Down(VkF1, 0x3B, "", Shift), "\x00\x3b"sv},
      // Ctrl-2 types NUL, which is no character of a key event.
      {"Ctrl-2", Down(Vk2, 0x03, "", control::LeftCtrl), "\x00\x03"sv},
      // Alt with a letter is the letter's key, as on the PC.
      {"Alt-a", Down(VkA, 0x1E, "a", control::LeftAlt), "\x00\x1e"sv},
      {"Alt-q", Down(VkQ, 0x10, "q", control::RightAlt), "\x00\x10"sv},
  });
}

TEST(TranslateKeyEvent, SomeEventsTypeNothing) {
  KeyEvent up = Down(VkA, 0x1E, "a");
  up.keyDown = false;
  KeyEvent lacking = Down(0, 0, "");
  lacking.hasCharacter = true;  // a character that CP932 lacks, as an emoji
  ExpectCases({
      {"a key going up", up, ""},
      {"Shift", Down(VkShift, 0x2A, "", Shift), ""},
      {"Ctrl", Down(VkControl, 0x1D, "", control::LeftCtrl), ""},
      {"Alt", Down(VkMenu, 0x38, "", control::LeftAlt), ""},
      {"Caps Lock", Down(VkCapital, 0x3A, ""), ""},
      {"the input method's key", Down(VkProcessKey, 0x1E, ""), ""},
      {"Kanji (half-width / full-width)", Down(VkKanji, 0x29, ""), ""},
      {"Henkan", Down(VkConvert, 0x79, ""), ""},
      {"no scan code", Down(VkF1, 0, ""), ""},
      {"a scan code of no PC key", Down(VkF1, 0x80, ""), ""},
      {"a character that CP932 lacks", lacking, ""},
  });
}

}  // namespace
