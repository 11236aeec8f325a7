// console/console_io.cpp: keys, texts, numbers and edited lines.
#include "console/console_io.hpp"

#include <algorithm>
#include <charconv>
#include <cstdlib>

#include "console/keys.hpp"
#include "console/terminal.hpp"

namespace console {

namespace {

constexpr std::uint8_t Backspace = 0x08;
constexpr std::uint8_t Bell = 0x07;
constexpr std::uint8_t Enter = 0x0D;
constexpr std::uint8_t LineFeed = 0x0A;
constexpr std::uint8_t FirstPrintable = 0x20;

// The line editor's buffer holds the typed characters and the CR that ends
// them: 127 bytes in all, so at most 126 characters.
constexpr std::size_t LineInputCapacity = 127;
constexpr std::size_t MaxLineCharacters = LineInputCapacity - 1;

// Room for the CP932 bytes that one read of the keyboard brings.
constexpr std::size_t TypedBufferSize = 254;
// Keys read but not yet handed out.  Each typed byte completes at most one
// key, but for an ESC held back from the read before.
constexpr std::size_t KeyQueueSize = TypedBufferSize + 1;
// How long a lone ESC waits for the rest of a key sequence.  The bytes of a
// sequence come together, so a short wait is enough even over a network,
// and a lone ESC still feels immediate.
constexpr int EscapeTimeoutMs = 30;
constexpr int NoTimeout = -1;

struct LineInputBuffer {
  std::array<char, LineInputCapacity> bytes{};
  std::size_t length = 0;    // bytes held, the CR included
  std::size_t position = 0;  // the next byte to hand out
};

struct Keyboard {
  KeyDecoder decoder;
  std::array<std::uint8_t, KeyQueueSize> keys{};
  std::size_t next = 0;  // the next key to hand out
  std::size_t end = 0;   // one past the last key held
};

Keyboard keyboard;
LineInputBuffer lineInput;

void Push(const DecodedKeys& decoded) {
  for (std::uint8_t i = 0; i < decoded.count; ++i) {
    keyboard.keys[keyboard.end++] = decoded.keys[i];
  }
}

// Waits until at least one key is held.  Everything written so far reaches
// the screen first.
void FillKeys() {
  FlushOutput();
  keyboard.next = 0;
  keyboard.end = 0;
  std::array<char, TypedBufferSize> typed;
  while (keyboard.end == 0) {
    const bool terminal = KeyboardIsTerminal();
    const int timeoutMs = terminal && AwaitingSequence(keyboard.decoder)
                              ? EscapeTimeoutMs
                              : NoTimeout;
    std::size_t count = 0;
    switch (ReadKeyboard(typed, count, timeoutMs)) {
    case KeyboardRead::Ended: EndProgram(EXIT_SUCCESS);
    case KeyboardRead::TimedOut:
      Push(ExpireKeySequence(keyboard.decoder));
      break;
    case KeyboardRead::Typed:
      for (std::size_t i = 0; i < count; ++i) {
        const auto byte = static_cast<std::uint8_t>(typed[i]);
        if (terminal) {
          Push(DecodeKeyByte(keyboard.decoder, byte));
        } else {
          keyboard.keys[keyboard.end++] = byte;
        }
      }
      break;
    }
  }
}

// The length of the last character of the line typed so far: 2 for a CP932
// double-byte character, else 1.
std::size_t LastCharacterLength() {
  std::size_t length = 0;
  for (std::size_t i = 0; i < lineInput.length; i += length) {
    length = IsLeadByte(static_cast<std::uint8_t>(lineInput.bytes[i])) &&
                     i + 1 < lineInput.length
                 ? 2
                 : 1;
  }
  return length;
}

// Erases the last character from the line and the screen; a double-byte
// character takes two columns.
void EraseLastCharacter() {
  if (lineInput.length == 0) return;
  const std::size_t length = LastCharacterLength();
  lineInput.length -= length;
  for (std::size_t column = 0; column < length; ++column) {
    WriteText(std::span<const char>("\b \b", 3));
  }
}

// Reads and edits one line into lineInput, echoing as it goes: printable
// bytes are stored, Backspace erases, Enter ends, and all other keys are
// ignored.  A full line refuses more with a beep; a double-byte character is
// taken or refused whole.
void EditLine() {
  lineInput.length = 0;
  lineInput.position = 0;
  bool refusingTrail = false;   // the lead byte before was refused
  bool expectingTrail = false;  // the byte before was a stored lead byte
  for (;;) {
    const std::uint8_t key = ReadKey();
    const bool trail = expectingTrail && IsTrailByte(key);
    const bool refusedTrail = refusingTrail && IsTrailByte(key);
    expectingTrail = false;
    refusingTrail = false;
    if (refusedTrail) continue;
    if (trail) {
      lineInput.bytes[lineInput.length++] = static_cast<char>(key);
      WriteChar(static_cast<char>(key));
    } else if (key == Enter) {
      lineInput.bytes[lineInput.length++] = static_cast<char>(Enter);
      WriteChar(static_cast<char>(Enter));
      return;
    } else if (key == ExtendedKeyLead) {
      (void)ReadKey();  // its scan code is no character of the line
    } else if (key == Backspace) {
      EraseLastCharacter();
    } else if (key >= FirstPrintable) {
      const std::size_t size = IsLeadByte(key) ? 2 : 1;
      if (lineInput.length + size <= MaxLineCharacters) {
        lineInput.bytes[lineInput.length++] = static_cast<char>(key);
        WriteChar(static_cast<char>(key));
        expectingTrail = size == 2;
      } else {
        WriteChar(static_cast<char>(Bell));
        refusingTrail = size == 2;
      }
    }
  }
}

}  // namespace

std::uint8_t ReadKey() {
  if (keyboard.next == keyboard.end) FillKeys();
  return keyboard.keys[keyboard.next++];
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
      if (ch == static_cast<char>(Enter)) {
        WriteChar(static_cast<char>(LineFeed));
      }
      break;
    }
    buffer[stored++] = ch;
  }
  if (stored < buffer.size()) buffer[stored] = '\0';
}

void FlushOutput() { FlushScreen(); }

void WriteLine(std::span<const char> text) {
  WriteText(text);
  WriteNewLine();
}

void WriteNameLine(std::span<const char> lead, std::span<const char> name,
                   std::span<const char> tail) {
  WriteText(lead);
  WriteText(name);
  WriteLine(tail);
}

void EchoKey(std::uint8_t key) {
  if (key >= FirstPrintable) WriteChar(static_cast<char>(key));
}

bool ReadYesNo() {
  const std::uint8_t key = ReadKey();
  EchoKey(key);
  WriteNewLine();
  return key == 'y' || key == 'Y';
}

void AskFileName(std::span<const char> prompt, std::string_view defaultName,
                 Text& name) {
  WriteText(prompt);
  ReadLine(name);
  if (name[0] == 0) {
    std::copy_n(defaultName.begin(),
                std::min(defaultName.size(), name.size() - 1), name.begin());
  }
  WriteNewLine();
}

}  // namespace console
