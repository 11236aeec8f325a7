// console/screen.cpp: what the program shows, on the terminal or any output.
#include "console/screen.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <string_view>

#include "console/charset.hpp"
#include "console/formatting.hpp"
#include "console/translations.hpp"

namespace console {

namespace {

constexpr char Bell = 0x07;
// A character's look, as terminals take it (ECMA-48 SGR): reverse video,
// the same in red, and back to the usual.
constexpr std::string_view MarkedLook = "\x1b[7m";
constexpr std::string_view MarkedRedLook = "\x1b[7;31m";
constexpr std::string_view UsualLook = "\x1b[0m";

// Large enough for a whole menu screen in one write.
constexpr std::size_t ScreenBufferSize = 4096;
// The sign of work: a bar that turns, drawn in one column.
constexpr std::array<char, 4> WorkSigns = {'|', '/', '-', '\\'};
constexpr std::string_view BackOverSign = "\b";
constexpr std::string_view EraseSign = "\b \b";

// A CP932 character becomes at most 3 bytes of UTF-8: room to convert a full
// screen buffer in one go.
constexpr std::size_t ConvertedSize = 3 * ScreenBufferSize;

struct Screen {
  bool isTerminal = false;
  bool takesSequences = false;
  bool hasColour = false;
  std::uint16_t columns = 0;
  Language language = Language::Source;
  bool converts = false;  // CP932 -> the terminal's set on the way out
  Crossing crossing;
  // Output not yet written.  It may begin with the first byte of a character
  // whose second byte has not been written yet.
  std::array<char, ScreenBufferSize> pending{};
  std::size_t pendingLength = 0;
  // The pending output in the terminal's set, on its way out.  Kept here,
  // not on the stack of the deepest call that writes: only as much of it
  // as the largest screen needs is ever resident.
  std::array<char, ConvertedSize> converted{};
  bool signShown = false;     // the sign of work is left of the cursor
  std::size_t nextSign = 0;   // the one to draw next, in WorkSigns
  bool lost = false;          // a write took not all its bytes
  std::uint32_t lines = 0;    // line ends written, wraps mod 2^32
  std::uint32_t flushes = 0;  // sendings of the pending output, wraps
};

Screen g;

// Writes the pending output, in the terminal's character set when it
// converts.  A lead byte at the very end stays pending for its trail byte,
// unless this is the last flush.
void Flush(bool last) {
  ++g.flushes;
  std::span<const char> rest(g.pending.data(), g.pendingLength);
  if (!g.converts) {
    if (!WriteScreen(rest)) g.lost = true;
    g.pendingLength = 0;
    return;
  }
  for (;;) {
    const Converted done = ToTerminal(g.crossing, rest, g.converted, last);
    if (!WriteScreen(std::span(g.converted).first(done.produced))) {
      g.lost = true;
    }
    rest = rest.subspan(done.consumed);
    if (done.consumed == 0 || rest.empty()) break;
  }
  std::memmove(g.pending.data(), rest.data(), rest.size());
  g.pendingLength = rest.size();
}

void Append(std::span<const char> bytes) {
  g.lines +=
      static_cast<std::uint32_t>(std::count(bytes.begin(), bytes.end(), '\n'));
  while (!bytes.empty()) {
    if (g.pendingLength == g.pending.size()) Flush(false);
    const std::size_t n =
        std::min(g.pending.size() - g.pendingLength, bytes.size());
    std::copy_n(
        bytes.begin(), n,
        g.pending.begin() + static_cast<std::ptrdiff_t>(g.pendingLength));
    g.pendingLength += n;
    bytes = bytes.subspan(n);
  }
}

void PutOnScreen(std::span<const char> bytes) {
  if (g.signShown) {
    g.signShown = false;
    Append(EraseSign);
  }
  Append(bytes);
}

}  // namespace

void StartScreen(const TerminalSides& sides, Language language) {
  g.isTerminal = sides.screenIsTerminal;
  g.takesSequences = sides.screenTakesSequences;
  g.hasColour = sides.screenHasColour;
  g.columns = sides.screenColumns;
  g.language = language;
  SetUpCrossing(g.crossing, sides.charset.data());
  g.converts = g.crossing.kind != CharsetKind::ShiftJis && sides.screenConverts;
}

void EndScreen() { Flush(true); }

bool ScreenIsTerminal() { return g.isTerminal; }

std::uint16_t ScreenRows() { return g.isTerminal ? ScreenRowsNow() : 0; }

ScreenMark MarkScreen() {
  return {.linesBefore = g.lines,
          .pendingAt = g.pendingLength,
          .flushes = g.flushes};
}

std::uint32_t LinesSince(const ScreenMark& mark) {
  return g.lines - mark.linesBefore;
}

bool TakeBack(const ScreenMark& mark) {
  if (mark.flushes != g.flushes || g.signShown) return false;
  g.pendingLength = mark.pendingAt;
  g.lines = mark.linesBefore;
  return true;
}

bool ScreenHasColour() { return g.hasColour; }

bool ScreenShowsUtf8() {
  return g.converts && g.crossing.kind == CharsetKind::Utf8;
}

std::uint16_t ScreenColumns() { return g.columns; }

Language ScreenLanguage() { return g.language; }

void WriteChar(char ch) { PutOnScreen(std::span<const char>(&ch, 1)); }

void WriteText(std::span<const char> text) {
  const auto end = std::find(text.begin(), text.end(), '\0');
  PutOnScreen(text.first(static_cast<std::size_t>(end - text.begin())));
}

void WriteText(DialogueText text) {
  WriteText(Translate(g.language, text.source));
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

void WriteReal(double x) {
  std::array<char, RealTextSize> text{};
  RealToText(x, text);
  WriteText(text);
}

void RingBell() {
  if (g.isTerminal) WriteChar(Bell);
}

bool MarkAtCursor(char ch) {
  if (!g.takesSequences) return false;
  WriteText(g.hasColour ? MarkedRedLook : MarkedLook);
  WriteChar(ch);
  WriteText(UsualLook);
  WriteText(BackOverSign);
  return true;
}

void WriteAsShown(std::span<const char> bytes) {
  if (!g.converts) {
    PutOnScreen(bytes);
    return;
  }
  PutOnScreen({});  // a sign of work goes first
  Flush(true);      // what came before is whole: no trail byte is to come
  if (!WriteScreen(bytes)) g.lost = true;
}

void ShowWorking() {
  if (!g.isTerminal) return;
  if (g.signShown) Append(BackOverSign);
  Append(std::span(&WorkSigns[g.nextSign], 1));
  g.nextSign = (g.nextSign + 1) % WorkSigns.size();
  g.signShown = true;
  Flush(false);
}

void FlushOutput() { Flush(false); }

bool PageScreen() {
  if (!g.isTerminal) return false;
  Flush(false);
  return StartPager();
}

bool ScreenTookAll() { return !g.lost; }

}  // namespace console
