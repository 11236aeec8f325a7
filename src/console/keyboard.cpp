// console/keyboard.cpp: the keys the user types, one at a time, each with
// the time it came.
#include "console/keyboard.hpp"

#include <algorithm>
#include <array>
#include <cassert>

#include "console/charset.hpp"
#include "console/screen.hpp"

namespace console {

namespace {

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
  // Keys come as escape sequences to decode (a terminal emulator).
  bool sequences = false;
  bool converts = false;  // the terminal's set -> CP932 on the way in
  Crossing crossing;
  KeyDecoder decoder;
  std::uint32_t comebacksSeen = 0;  // stops come back from, as last told
  // The keys held: those of one read (or of an ESC it left, now alone).
  std::array<std::uint8_t, KeyQueueSize> keys{};
  std::array<TypedForm, KeyQueueSize> typedForms{};
  std::array<char, TypedBytesSize> typedBytes{};
  std::size_t typedBytesLength = 0;
  std::size_t next = 0;           // the next key to hand out
  std::size_t end = 0;            // one past the last key held
  std::uint64_t arrivedAtMs = 0;  // when the read of the keys held came
  char lastKey = 0;               // the key last handed out, as the byte it is
};

Keyboard g;

void Push(const DecodedKeys& decoded) {
  for (std::uint8_t i = 0; i < decoded.count; ++i) {
    assert(g.end < g.keys.size());
    g.typedForms[g.end] = {};
    g.keys[g.end++] = decoded.keys[i];
  }
}

// Gives the last key held the typed bytes of its character.
void KeepTypedForm(std::span<const char> typed) {
  assert(g.end > 0 && g.typedBytesLength + typed.size() <= TypedBytesSize);
  g.typedForms[g.end - 1] = {
      .start = static_cast<std::uint16_t>(g.typedBytesLength),
      .length = static_cast<std::uint8_t>(typed.size())};
  std::copy(
      typed.begin(), typed.end(),
      g.typedBytes.begin() + static_cast<std::ptrdiff_t>(g.typedBytesLength));
  g.typedBytesLength += typed.size();
}

// Hands the CP932 bytes of one typed byte to the queue: through the key
// decoder when keys come as sequences, else every byte a key.  On a terminal
// that converts, the first key of what the byte completes keeps the bytes it
// was typed as, and the keys after it go on with it.
void TakeTyped(char typed) {
  std::array<char, MaxCp932FromTyped> cp932;
  std::array<char, MaxTypedCharacter> typedAs;
  TypedCharacters got{.cp932 = 1, .typed = 0};
  cp932[0] = typed;
  if (g.converts) got = FromTerminal(g.crossing, typed, cp932, typedAs);
  for (std::size_t i = 0; i < got.cp932; ++i) {
    const auto byte = static_cast<std::uint8_t>(cp932[i]);
    const std::size_t before = g.end;
    if (g.sequences) {
      Push(DecodeKeyByte(g.decoder, byte));
    } else {
      Push(DecodedKeys{.keys = {byte, 0}, .count = 1});
    }
    if (got.typed == 0 || g.end == before) continue;
    if (i == 0) {
      KeepTypedForm(std::span(typedAs).first(got.typed));
    } else {
      for (std::size_t key = before; key < g.end; ++key) {
        g.typedForms[key].goesOn = true;
      }
    }
  }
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
  g.next = 0;
  g.end = 0;
  g.typedBytesLength = 0;
  std::array<char, RawReadSize> raw;
  while (g.end == 0) {
    const int timeoutMs = g.sequences && AwaitingSequence(g.decoder)
                              ? EscapeTimeoutMs
                              : NoTimeout;
    std::size_t count = 0;
    switch (ReadKeyboard(raw, count, timeoutMs)) {
    case KeyboardRead::Ended: return Filled::Ended;
    case KeyboardRead::TimedOut: Push(ExpireKeySequence(g.decoder)); break;
    case KeyboardRead::CameBack:
      if (onComeback == OnComeback::Return) return Filled::CameBack;
      break;
    case KeyboardRead::Typed:
      g.arrivedAtMs = MonotonicMs();
      for (const char b : std::span(raw).first(count)) TakeTyped(b);
      break;
    }
  }
  return Filled::Keys;
}

// Hands out the next key held; the stops come back from so far are told.
TimedKey TakeKey() {
  const TimedKey key{.key = g.keys[g.next++], .atMs = g.arrivedAtMs};
  g.lastKey = static_cast<char>(key.key);
  g.comebacksSeen = ComebacksSoFar().count;
  return key;
}

}  // namespace

void StartKeyboard(const TerminalSides& sides) {
  g.sequences = sides.keysAreSequences;
  SetUpCrossing(g.crossing, sides.charset.data());
  g.converts =
      g.crossing.kind != CharsetKind::ShiftJis && sides.keyboardIsTerminal;
}

Input ReadKey(std::uint8_t& key) {
  if (g.next == g.end && FillKeys(OnComeback::GoOn) == Filled::Ended) {
    return Input::Ended;
  }
  key = TakeKey().key;
  return Input::Read;
}

KeyWait ReadTimedKey(TimedKey& key, Stop& stop) {
  for (;;) {
    const Comebacks comebacks = ComebacksSoFar();
    if (comebacks.count != g.comebacksSeen) {
      g.comebacksSeen = comebacks.count;
      stop.stoppedAt = LocalDateTime(comebacks.lastStoppedAt);
      stop.stoppedAtMs = comebacks.lastStoppedAtMs;
      GetDateTime(stop.continuedAt);
      stop.continuedAtMs = MonotonicMs();
      return KeyWait::CameBack;
    }
    if (g.next < g.end) {
      key = TakeKey();
      return KeyWait::Key;
    }
    if (FillKeys(OnComeback::Return) == Filled::Ended) return KeyWait::Ended;
  }
}

std::span<const char> TypedFormOfLastKey() {
  const TypedForm& form = g.typedForms[g.next - 1];
  if (form.goesOn) return {};
  if (form.length == 0) return std::span<const char>(&g.lastKey, 1);
  return std::span<const char>(g.typedBytes).subspan(form.start, form.length);
}

Name NameOfText(std::string_view cp932) {
  Name name;
  std::copy_n(cp932.begin(), std::min(cp932.size(), name.shown.size() - 1),
              name.shown.begin());
  Crossing unchanged;  // bytes pass through
  if (!NameToTerminal(g.converts ? g.crossing : unchanged, name.shown,
                      name.system)) {
    name.system.fill('\0');
  }
  return name;
}

}  // namespace console
