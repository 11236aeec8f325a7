// console/screen.hpp: what the program shows, on the terminal or any output.
//
// Inside, every byte is CP932.  A terminal that shows another character set
// gets it converted on the way out (console/charset).  Output is gathered in
// one fixed buffer and written in one go; console/keyboard writes it out
// before every wait for a key.  The texts of the dialogue are shown in the
// screen's language, chosen once at the start.
#pragma once

#include <cstdint>
#include <span>

#include "console/language.hpp"
#include "console/terminal.hpp"
#include "console/text.hpp"

namespace console {

// Takes the screen as StartTerminal found it, to show the dialogue in
// language.  Call once, before anything is written.
void StartScreen(const TerminalSides& sides, Language language);
// Writes out everything, a lead byte left at the very end included: the
// program is about to end.
void EndScreen();

// True when the screen is a terminal, which may be drawn on again.
[[nodiscard]] bool ScreenIsTerminal();
// True when the screen is a terminal that shows colours (TerminalSides).
[[nodiscard]] bool ScreenHasColour();
// What the screen is: UTF-8 (a terminal or a report's pipe, which can show
// more than CP932 has), and its width in columns (0 when it is no terminal
// or does not say).
[[nodiscard]] bool ScreenShowsUtf8();
[[nodiscard]] std::uint16_t ScreenColumns();
// The screen's height in rows now, 0 when it is no terminal or does not
// say.
[[nodiscard]] std::uint16_t ScreenRows();
// A place in what is written, to count the line ends written after it and
// perhaps take them back.
struct ScreenMark {
  std::uint32_t linesBefore = 0;  // line ends written before it
  std::size_t pendingAt = 0;      // where it is in the output not yet sent
  std::uint32_t flushes = 0;      // the sendings before it
};
[[nodiscard]] ScreenMark MarkScreen();
// The line ends written since mark.
[[nodiscard]] std::uint32_t LinesSince(const ScreenMark& mark);
// Takes back everything written since mark, as though it never was: true
// when it could, that is when none of it has been sent to the screen yet.
[[nodiscard]] bool TakeBack(const ScreenMark& mark);
// The language the screen shows the dialogue in.
[[nodiscard]] Language ScreenLanguage();

// Writes one byte, the bytes of a text up to its first NUL, or CR LF.
void WriteChar(char ch);
void WriteText(std::span<const char> text);
// Writes a text of the dialogue in the screen's language: its translation
// there, else the text as written.
void WriteText(DialogueText text);
void WriteNewLine();
// Writes value in decimal, right-aligned in width (no blanks when the number
// is at least as long as width).
void WriteNumber(std::int32_t value, std::uint16_t width);
// Writes x as RealToText gives it.
void WriteReal(double x);
// Rings the bell of a screen that is a terminal (one BEL); writes nothing to
// any other.
void RingBell();
// On a terminal that takes escape sequences, shows ch at the cursor marked
// (in red reverse video where it shows colours, else in reverse video) and
// leaves the cursor where it was, so that the next character written goes
// over it; writes nothing to any other screen.  True when it showed it.
[[nodiscard]] bool MarkAtCursor(char ch);
// Writes bytes that are already in the screen's character set, after what
// was written before them.
void WriteAsShown(std::span<const char> bytes);
// On a terminal screen, turns a one-column sign of work at the cursor by a
// step and shows it at once, with what was written before it.  The sign is
// erased before anything else is written, so that the text on the screen
// stays as it would be without it.  Elsewhere it does nothing.
void ShowWorking();
// While a long task runs (a sample read, a wait for a file), a terminal
// shows a sign of work this often, so that it never looks like a hang: a
// spinner's usual pace, under a tenth of a second with room for a slow
// read.
inline constexpr std::uint64_t WorkSignIntervalMs = 80;

// On a terminal, sends what is written from now on through the user's
// pager (StartPager), after what was written before; true when it does.
// Elsewhere nothing.
[[nodiscard]] bool PageScreen();

// Sends everything written so far to the screen.
void FlushOutput();
// True while the screen has taken everything sent to it; false from the
// first write it did not take all of (it is closed, a pipe that nobody
// reads, or a full disk).
[[nodiscard]] bool ScreenTookAll();

}  // namespace console
