// console/console_io.cpp: keys, texts, numbers and edited lines.
#include "console/console_io.hpp"

#include <algorithm>
#include <charconv>

#include "console/terminal.hpp"

namespace console {

namespace {

constexpr std::uint8_t Backspace = 0x08;
constexpr std::uint8_t Bell = 0x07;
constexpr std::uint8_t Enter = 0x0D;
constexpr std::uint8_t LineFeed = 0x0A;
constexpr std::uint8_t FirstPrintable = 0x20;
constexpr std::uint8_t ExtendedKey = 0x00;  // a key with no character follows

// The line editor's buffer holds the typed characters and the CR that ends
// them: 127 bytes in all, so at most 126 characters.
constexpr std::size_t LineInputCapacity = 127;
constexpr std::size_t MaxLineCharacters = LineInputCapacity - 1;

// Keys read but not yet handed out.
constexpr std::size_t KeyQueueSize = 256;

struct LineInputBuffer {
  std::array<char, LineInputCapacity> bytes{};
  std::size_t length = 0;    // bytes held, the CR included
  std::size_t position = 0;  // the next byte to hand out
};

struct Keyboard {
  std::array<char, KeyQueueSize> keys{};
  std::size_t next = 0;  // the next key to hand out
  std::size_t end = 0;   // one past the last key held
};

Keyboard keyboard;
LineInputBuffer lineInput;

void FillKeys() {
  FlushOutput();
  while (keyboard.next == keyboard.end) {
    std::size_t count = 0;
    switch (ReadKeyboard(keyboard.keys, count, -1)) {
    case KeyboardRead::Ended: EndProgram(0);
    case KeyboardRead::TimedOut: break;
    case KeyboardRead::Typed:
      keyboard.next = 0;
      keyboard.end = count;
      break;
    }
  }
}

// Reads and edits one line into lineInput, echoing as it goes.
void EditLine() {
  lineInput.length = 0;
  lineInput.position = 0;
  for (;;) {
    const std::uint8_t key = ReadKey();
    if (key == Enter) {
      lineInput.bytes[lineInput.length++] = static_cast<char>(Enter);
      WriteChar(static_cast<char>(Enter));
      return;
    }
    if (key == ExtendedKey) {
      (void)ReadKey();  // its scan code is no character of the line
    } else if (key == Backspace) {
      if (lineInput.length > 0) {
        --lineInput.length;
        WriteText(std::span<const char>("\b \b", 3));
      }
    } else if (key >= FirstPrintable) {
      if (lineInput.length < MaxLineCharacters) {
        lineInput.bytes[lineInput.length++] = static_cast<char>(key);
        WriteChar(static_cast<char>(key));
      } else {
        WriteChar(static_cast<char>(Bell));
      }
    }
  }
}

}  // namespace

std::uint8_t ReadKey() {
  if (keyboard.next == keyboard.end) FillKeys();
  return static_cast<std::uint8_t>(keyboard.keys[keyboard.next++]);
}

void WriteChar(char ch) { PutOnScreen(std::span<const char>(&ch, 1)); }

void WriteText(std::span<const char> text) {
  const auto end = std::find(text.begin(), text.end(), '\0');
  PutOnScreen(text.first(static_cast<std::size_t>(end - text.begin())));
}

void WriteNewLine() { PutOnScreen(std::span<const char>("\r\n", 2)); }

void WriteNumber(std::int32_t value, std::uint16_t width) {
  std::array<char, 12> digits{};  // "-2147483648" is the longest
  const auto result =
      std::to_chars(digits.data(), digits.data() + digits.size(), value);
  const auto length = static_cast<std::size_t>(result.ptr - digits.data());
  for (std::size_t blank = length; blank < width; ++blank) WriteChar(' ');
  PutOnScreen(std::span<const char>(digits.data(), length));
}

void ReadLine(std::span<char> buffer) {
  if (lineInput.position >= lineInput.length) EditLine();
  std::size_t stored = 0;
  while (stored < buffer.size() && lineInput.position < lineInput.length) {
    const char ch = lineInput.bytes[lineInput.position++];
    if (static_cast<std::uint8_t>(ch) < FirstPrintable) {
      if (ch == static_cast<char>(Enter))
        WriteChar(static_cast<char>(LineFeed));
      break;
    }
    buffer[stored++] = ch;
  }
  if (stored < buffer.size()) buffer[stored] = '\0';
}

void FlushOutput() { FlushScreen(); }

}  // namespace console
