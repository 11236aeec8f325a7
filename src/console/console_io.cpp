// console/console_io.cpp: keys, texts, numbers and edited lines.
#include "console/console_io.hpp"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cstring>

#include "console/charset.hpp"
#include "console/keys.hpp"
#include "console/messages.hpp"
#include "console/terminal.hpp"

namespace console {

namespace {

constexpr char Bell = 0x07;
constexpr char LineFeed = 0x0A;
constexpr std::uint8_t FirstPrintable = 0x20;

// The line editor's buffer holds the typed characters and the CR that ends
// them: 127 bytes in all, so at most 126 characters.
constexpr std::size_t LineInputCapacity = 127;
constexpr std::size_t MaxLineCharacters = LineInputCapacity - 1;

// Bytes taken from the terminal in one read.  Each becomes at most one CP932
// character (two bytes), and each of those at most one key, but for an ESC
// held back from the read before: the key queue holds them all.
constexpr std::size_t RawReadSize = 128;
constexpr std::size_t MaxCp932Character = 2;
constexpr std::size_t KeyQueueSize = MaxCp932Character * RawReadSize + 1;
// How long a lone ESC waits for the rest of a key sequence.  The bytes of a
// sequence come together, so a short wait is enough even over a network,
// and a lone ESC still feels immediate.
constexpr int EscapeTimeoutMs = 30;
constexpr int NoTimeout = -1;

// Large enough for a whole menu screen in one write.
constexpr std::size_t ScreenBufferSize = 4096;
// The sign of work: a bar that turns, drawn in one column.
constexpr std::array<char, 4> WorkSigns = {'|', '/', '-', '\\'};
constexpr std::string_view BackOverSign = "\b";
constexpr std::string_view EraseSign = "\b \b";

// A CP932 character becomes at most 3 bytes of UTF-8: room to convert a full
// screen buffer in one go.
constexpr std::size_t ConvertedSize = 3 * ScreenBufferSize;

// The bytes that the characters of a full line were typed as.
constexpr std::size_t TypedLineSize = MaxLineCharacters * MaxTypedCharacter;

static_assert(TypedLineSize < SystemNameSize,
              "a line typed fits a name's system form");

struct LineInputBuffer {
  std::array<char, LineInputCapacity> bytes{};
  std::size_t length = 0;  // bytes held, the CR included
  // The line as it was typed, in the terminal's character set, and where in
  // it the character of each byte held begins (the CR's: at its end).
  std::array<char, TypedLineSize> typed{};
  std::size_t typedLength = 0;
  std::array<std::uint16_t, LineInputCapacity> typedStart{};
};

// Where the bytes that a key's character was typed as are held.  A key
// with none is the byte typed, unless it goes on with the character of the
// key before, whose bytes hold it too.
struct TypedForm {
  std::uint16_t start = 0;
  std::uint8_t length = 0;
  bool goesOn = false;
};
// The typed bytes that the keys of one read complete: those of the read,
// and those of a character begun in the read before.
constexpr std::size_t TypedBytesSize = RawReadSize + MaxTypedCharacter;

struct Keyboard {
  KeyDecoder decoder;
  std::array<std::uint8_t, KeyQueueSize> keys{};
  std::array<TypedForm, KeyQueueSize> typedForms{};
  std::array<char, TypedBytesSize> typedBytes{};
  std::size_t typedBytesLength = 0;
  std::size_t next = 0;  // the next key to hand out
  std::size_t end = 0;   // one past the last key held
};

struct Screen {
  // Output not yet written.  It may begin with the first byte of a character
  // whose second byte has not been written yet.
  std::array<char, ScreenBufferSize> pending{};
  std::size_t pendingLength = 0;
  bool signShown = false;    // the sign of work is left of the cursor
  std::size_t nextSign = 0;  // the one to draw next, in WorkSigns
};

struct Console {
  TerminalSides sides;
  std::uint32_t comebacksSeen = 0;  // stops come back from, as last told
  bool convertScreen = false;  // CP932 -> the terminal's set on the way out
  bool convertTyped = false;   // the terminal's set -> CP932 on the way in
  Crossing crossing;
  Keyboard keyboard;
  LineInputBuffer lineInput;
  Screen screen;
};

Console g;

// Writes the pending output, in the terminal's character set when it
// converts.  A lead byte at the very end stays pending for its trail byte,
// unless this is the last flush.
void Flush(bool last) {
  Screen& s = g.screen;
  std::span<const char> rest(s.pending.data(), s.pendingLength);
  if (!g.convertScreen) {
    WriteScreen(rest);
    s.pendingLength = 0;
    return;
  }
  std::array<char, ConvertedSize> converted;
  for (;;) {
    const Converted done = ToTerminal(g.crossing, rest, converted, last);
    WriteScreen(std::span(converted).first(done.produced));
    rest = rest.subspan(done.consumed);
    if (done.consumed == 0 || rest.empty()) break;
  }
  std::memmove(s.pending.data(), rest.data(), rest.size());
  s.pendingLength = rest.size();
}

void Append(std::span<const char> bytes) {
  Screen& s = g.screen;
  while (!bytes.empty()) {
    if (s.pendingLength == s.pending.size()) Flush(false);
    const std::size_t n =
        std::min(s.pending.size() - s.pendingLength, bytes.size());
    std::copy_n(
        bytes.begin(), n,
        s.pending.begin() + static_cast<std::ptrdiff_t>(s.pendingLength));
    s.pendingLength += n;
    bytes = bytes.subspan(n);
  }
}

void PutOnScreen(std::span<const char> bytes) {
  if (g.screen.signShown) {
    g.screen.signShown = false;
    Append(EraseSign);
  }
  Append(bytes);
}

void Push(const DecodedKeys& decoded) {
  Keyboard& k = g.keyboard;
  for (std::uint8_t i = 0; i < decoded.count; ++i) {
    assert(k.end < k.keys.size());
    k.typedForms[k.end] = {};
    k.keys[k.end++] = decoded.keys[i];
  }
}

// Gives the last key held the typed bytes of its character.
void KeepTypedForm(std::span<const char> typed) {
  Keyboard& k = g.keyboard;
  assert(k.end > 0 && k.typedBytesLength + typed.size() <= TypedBytesSize);
  k.typedForms[k.end - 1] = {
      .start = static_cast<std::uint16_t>(k.typedBytesLength),
      .length = static_cast<std::uint8_t>(typed.size())};
  std::copy(
      typed.begin(), typed.end(),
      k.typedBytes.begin() + static_cast<std::ptrdiff_t>(k.typedBytesLength));
  k.typedBytesLength += typed.size();
}

// Hands the CP932 bytes of one typed byte to the queue: through the key
// decoder when keys come as sequences, else every byte a key.  On a terminal
// that converts, the first key of what the byte completes keeps the bytes it
// was typed as, and the keys after it go on with it.
void TakeTyped(char typed, bool sequences) {
  std::array<char, MaxCp932FromTyped> cp932;
  std::array<char, MaxTypedCharacter> typedAs;
  TypedCharacters got{.cp932 = 1, .typed = 0};
  cp932[0] = typed;
  if (g.convertTyped) got = FromTerminal(g.crossing, typed, cp932, typedAs);
  Keyboard& k = g.keyboard;
  for (std::size_t i = 0; i < got.cp932; ++i) {
    const auto byte = static_cast<std::uint8_t>(cp932[i]);
    const std::size_t before = k.end;
    if (sequences) {
      Push(DecodeKeyByte(k.decoder, byte));
    } else {
      Push(DecodedKeys{.keys = {byte, 0}, .count = 1});
    }
    if (got.typed == 0 || k.end == before) continue;
    if (i == 0) {
      KeepTypedForm(std::span(typedAs).first(got.typed));
    } else {
      for (std::size_t key = before; key < k.end; ++key) {
        k.typedForms[key].goesOn = true;
      }
    }
  }
}

// Where the bytes that the key last handed out was typed as are held; until
// the next read.
const TypedForm& TypedFormOfLastKey() {
  const Keyboard& k = g.keyboard;
  return k.typedForms[k.next - 1];
}

// What a wait for keys came to.
enum class Filled : std::uint8_t { Keys, CameBack, Ended };
// Whether a come-back from a stop ends the wait for keys.
enum class OnComeback : std::uint8_t { GoOn, Return };

// Waits until at least one key is held, or as onComeback says, the program
// has come back from a stop.  Everything written so far reaches the screen
// first.
Filled FillKeys(OnComeback onComeback) {
  FlushOutput();
  Keyboard& k = g.keyboard;
  k.next = 0;
  k.end = 0;
  k.typedBytesLength = 0;
  std::array<char, RawReadSize> raw;
  while (k.end == 0) {
    const bool sequences = g.sides.keysAreSequences;
    const int timeoutMs =
        sequences && AwaitingSequence(k.decoder) ? EscapeTimeoutMs : NoTimeout;
    std::size_t count = 0;
    switch (ReadKeyboard(raw, count, timeoutMs)) {
    case KeyboardRead::Ended: return Filled::Ended;
    case KeyboardRead::TimedOut: Push(ExpireKeySequence(k.decoder)); break;
    case KeyboardRead::CameBack:
      if (onComeback == OnComeback::Return) return Filled::CameBack;
      break;
    case KeyboardRead::Typed:
      for (const char b : std::span(raw).first(count)) TakeTyped(b, sequences);
      break;
    }
  }
  return Filled::Keys;
}

// Hands out the next key held; the stops come back from so far are told.
void TakeKey(std::uint8_t& key) {
  Keyboard& k = g.keyboard;
  key = k.keys[k.next++];
  g.comebacksSeen = ComebacksSoFar().count;
}

// The length of the last character of the line typed so far: 2 for a CP932
// double-byte character, else 1.
std::size_t LastCharacterLength() {
  const LineInputBuffer& line = g.lineInput;
  std::size_t length = 0;
  for (std::size_t i = 0; i < line.length; i += length) {
    length = Cp932CharacterLength(
        std::span<const char>(line.bytes).subspan(i, line.length - i));
  }
  return length;
}

// Erases the last character from the line and the screen; a double-byte
// character takes two columns.
void EraseLastCharacter() {
  LineInputBuffer& line = g.lineInput;
  if (line.length == 0) return;
  const std::size_t length = LastCharacterLength();
  line.length -= length;
  line.typedLength = line.typedStart[line.length];
  for (std::size_t column = 0; column < length; ++column) {
    WriteText(std::span<const char>("\b \b", 3));
  }
}

// A line cut short by the end of input is no answer.
Input NoLine(LineInputBuffer& line) {
  line.length = 0;
  line.typedLength = 0;
  return Input::Ended;
}

// Stores the key last handed out as the line's next byte, and the bytes it
// was typed as (no more bytes for the CR, nor for a key that goes on with
// the character before).
void StoreLastKey(LineInputBuffer& line, std::uint8_t key) {
  line.typedStart[line.length] = static_cast<std::uint16_t>(line.typedLength);
  line.bytes[line.length++] = static_cast<char>(key);
  const TypedForm& form = TypedFormOfLastKey();
  if (key == key::Enter || form.goesOn) return;
  const std::span<const char> own(&line.bytes[line.length - 1], 1);
  const std::span<const char> typed =
      form.length == 0 ? own
                       : std::span<const char>(g.keyboard.typedBytes)
                             .subspan(form.start, form.length);
  assert(line.typedLength + typed.size() <= line.typed.size());
  std::copy(typed.begin(), typed.end(),
            line.typed.begin() + static_cast<std::ptrdiff_t>(line.typedLength));
  line.typedLength += typed.size();
}

// Reads and edits one line into lineInput, echoing as it goes: printable
// bytes are stored, Backspace erases, Enter ends, and all other keys are
// ignored.  A full line refuses more with a beep; a double-byte character is
// taken or refused whole.
Input EditLine() {
  LineInputBuffer& line = g.lineInput;
  line.length = 0;
  line.typedLength = 0;
  bool refusingTrail = false;   // the lead byte before was refused
  bool expectingTrail = false;  // the byte before was a stored lead byte
  for (;;) {
    std::uint8_t k = 0;
    if (ReadKey(k) == Input::Ended) return NoLine(line);
    const bool trail = expectingTrail && IsTrailByte(k);
    const bool refusedTrail = refusingTrail && IsTrailByte(k);
    expectingTrail = false;
    refusingTrail = false;
    if (refusedTrail) continue;
    if (trail) {
      StoreLastKey(line, k);
      WriteChar(static_cast<char>(k));
    } else if (k == key::Enter) {
      StoreLastKey(line, k);
      WriteChar(static_cast<char>(key::Enter));
      WriteChar(LineFeed);
      return Input::Read;
    } else if (k == ExtendedKeyLead) {
      std::uint8_t scanCode = 0;  // no character of the line
      if (ReadKey(scanCode) == Input::Ended) return NoLine(line);
    } else if (k == key::Backspace) {
      EraseLastCharacter();
    } else if (k >= FirstPrintable) {
      const std::size_t size = IsLeadByte(k) ? 2 : 1;
      if (line.length + size <= MaxLineCharacters) {
        StoreLastKey(line, k);
        WriteChar(static_cast<char>(k));
        expectingTrail = size == 2;
      } else {
        WriteChar(Bell);
        refusingTrail = size == 2;
      }
    }
  }
}

}  // namespace

void StartConsole(int keyboardFd, int screenFd) {
  g.sides = StartTerminal(keyboardFd, screenFd);
  SetUpCrossing(g.crossing, g.sides.charset.data());
  const bool converts = g.crossing.kind != CharsetKind::ShiftJis;
  g.convertScreen = converts && g.sides.screenIsTerminal;
  g.convertTyped = converts && g.sides.keyboardIsTerminal;
}

void EndConsole() {
  Flush(true);
  RestoreTerminal();
}

bool ScreenIsTerminal() { return g.sides.screenIsTerminal; }

Input ReadKey(std::uint8_t& key) {
  Keyboard& k = g.keyboard;
  if (k.next == k.end && FillKeys(OnComeback::GoOn) == Filled::Ended) {
    return Input::Ended;
  }
  TakeKey(key);
  return Input::Read;
}

KeyWait ReadKeyOrComeback(std::uint8_t& key, DateTime& stoppedAt) {
  Keyboard& k = g.keyboard;
  for (;;) {
    const Comebacks comebacks = ComebacksSoFar();
    if (comebacks.count != g.comebacksSeen) {
      g.comebacksSeen = comebacks.count;
      stoppedAt = LocalDateTime(comebacks.lastStoppedAt);
      return KeyWait::CameBack;
    }
    if (k.next < k.end) {
      TakeKey(key);
      return KeyWait::Key;
    }
    if (FillKeys(OnComeback::Return) == Filled::Ended) return KeyWait::Ended;
  }
}

void WriteChar(char ch) { PutOnScreen(std::span<const char>(&ch, 1)); }

void WriteText(std::span<const char> text) {
  const auto end = std::find(text.begin(), text.end(), '\0');
  PutOnScreen(text.first(static_cast<std::size_t>(end - text.begin())));
}

void WriteNewLine() { PutOnScreen(std::span<const char>("\r\n", 2)); }

void RingBell() {
  if (g.sides.screenIsTerminal) WriteChar(Bell);
}

void WriteNumber(std::int32_t value, std::uint16_t width) {
  std::array<char, 12> digits{};  // "-2147483648" is the longest
  const auto result =
      std::to_chars(digits.data(), digits.data() + digits.size(), value);
  const auto length = static_cast<std::size_t>(result.ptr - digits.data());
  for (std::size_t blank = length; blank < width; ++blank) WriteChar(' ');
  PutOnScreen(std::span<const char>(digits.data(), length));
}

Input ReadLine(Name& name) {
  if (EditLine() == Input::Ended) return Input::Ended;
  const LineInputBuffer& line = g.lineInput;
  name = Name{};
  const std::size_t characters = line.length - 1;  // without the CR
  std::copy_n(line.bytes.begin(), characters, name.shown.begin());
  std::copy_n(line.typed.begin(), line.typedLength, name.system.begin());
  return Input::Read;
}

Name NameOfText(std::string_view cp932) {
  Name name;
  std::copy_n(cp932.begin(), std::min(cp932.size(), name.shown.size() - 1),
              name.shown.begin());
  Crossing unchanged;  // bytes pass through
  if (!NameToTerminal(g.convertTyped ? g.crossing : unchanged, name.shown,
                      name.system)) {
    name.system.fill('\0');
  }
  return name;
}

void FlushOutput() { Flush(false); }

bool ScreenShowsUtf8() {
  return g.convertScreen && g.crossing.kind == CharsetKind::Utf8;
}

std::uint16_t ScreenColumns() { return g.sides.screenColumns; }

void WriteAsShown(std::span<const char> bytes) {
  if (!g.convertScreen) {
    PutOnScreen(bytes);
    return;
  }
  PutOnScreen({});  // a sign of work goes first
  Flush(true);      // what came before is whole: no trail byte is to come
  WriteScreen(bytes);
}

void ShowWorking() {
  if (!g.sides.screenIsTerminal) return;
  Screen& s = g.screen;
  if (s.signShown) Append(BackOverSign);
  Append(std::span(&WorkSigns[s.nextSign], 1));
  s.nextSign = (s.nextSign + 1) % WorkSigns.size();
  s.signShown = true;
  Flush(false);
}

void WriteLine(std::span<const char> text) {
  WriteText(text);
  WriteNewLine();
}

void WriteNameLine(std::span<const char> lead, const Name& name,
                   std::span<const char> tail) {
  WriteText(lead);
  WriteText(name.shown);
  WriteLine(tail);
}

void EchoKey(std::uint8_t key) {
  if (key >= FirstPrintable) WriteChar(static_cast<char>(key));
}

Input ReadYesNo(bool& yes) {
  std::uint8_t key = 0;
  if (ReadKey(key) == Input::Ended) return Input::Ended;
  EchoKey(key);
  WriteNewLine();
  yes = key == 'y' || key == 'Y';
  return Input::Read;
}

Input AskFileName(std::span<const char> lead, const Name& defaultName,
                  Name& name) {
  WriteText(lead);
  WriteText(defaultName.shown);
  WriteText(msg::NamePromptTail);
  if (ReadLine(name) == Input::Ended) return Input::Ended;
  if (name.shown[0] == 0) name = defaultName;
  WriteNewLine();
  return Input::Read;
}

}  // namespace console
