// console/terminal.hpp: the terminal's mode, the signals and the one restore.
//
// The only place that changes terminal settings or handles signals.  Every
// way out of the program (the end of main, a signal that ends or stops it)
// gives the terminal back as it was found.  It also moves the raw bytes of
// the keyboard and the screen, and says which character set the terminal
// shows; what the bytes mean is the console layer's business.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "console/codec.hpp"

namespace console {

// What StartTerminal found.
struct TerminalSides {
  bool keyboardIsTerminal = false;  // a person types; its mode is the program's
  // Keys without a character come as escape sequences to decode (a terminal
  // emulator); otherwise each byte read is a key as the program knows it.
  bool keysAreSequences = false;
  bool screenIsTerminal = false;
  std::uint16_t screenColumns = 0;  // the screen's width; 0 when not known
  // The character set the terminal shows, as its locale names it (see
  // TerminalCharset); empty when neither side is a terminal.  For a report,
  // the set its pipe is written in (see ReportCharset) when the screen is
  // no terminal.
  std::array<char, CharsetNameSize> charset{};
  // The screen's output is converted to charset: it is a terminal, or a
  // report's screen.
  bool screenConverts = false;
  // The screen is a terminal that takes the escape sequences of a
  // character's look (reverse video, colours): its TERM is set and not
  // "dumb".
  bool screenTakesSequences = false;
  // The screen is such a terminal that shows colours: NO_COLOR is not set
  // (or empty).
  bool screenHasColour = false;
};

// What the screen is for: the dialogue, which off a terminal is CP932 as
// it is, or a report (a view), which follows the locale through a pipe too.
enum class ScreenUse : std::uint8_t { Dialogue, Report };

// Takes the terminal: raw mode when the keyboard is one, the signal handlers
// and the restore at exit.  Call once, before anything is written.  The
// keyboard and the screen are the given descriptors of the C library (0 and
// 1 normally).
[[nodiscard]] TerminalSides StartTerminal(int keyboardFd, int screenFd,
                                          ScreenUse use = ScreenUse::Dialogue);

// Gives the terminal back for another program, and takes it again after.
void SuspendTerminal();
void ResumeTerminal();

// The stops (Ctrl-Z, or another stopping signal) that the program has come
// back from: to the foreground of its terminal when the keyboard is one.  A
// stop while another program has the terminal is not counted.
struct Comebacks {
  std::uint32_t count = 0;            // since the start; wraps
  std::int64_t lastStoppedAt = 0;     // seconds since the epoch; 0 before any
  std::uint64_t lastStoppedAtMs = 0;  // on MonotonicMs's clock; 0 before any
};
[[nodiscard]] Comebacks ComebacksSoFar();

// Sends what is written to the screen from now on through the user's pager,
// when the screen is a terminal: the command that PAGER names (by the
// system's shell), else "less" along PATH, with LESS=FRX when LESS is unset
// (keep the colours, quit when all fits on one screen, leave it on the
// screen); none when PAGER is empty or "cat", or when no less can be
// started.  True when a pager reads the screen's output; while it does,
// Ctrl-C and Ctrl-\ are its own.  Nothing written may be pending.
[[nodiscard]] bool StartPager();
// When a pager reads the screen's output: ends it, and waits until the
// pager has shown it and ended.  Otherwise nothing.
void EndPager();

// The height of the screen in rows as it is now (a window may have been
// resized); 0 when the screen is no terminal or does not say.
[[nodiscard]] std::uint16_t ScreenRowsNow();

// Gives the terminal back as it was found; the program is about to end.
void RestoreTerminal();

enum class [[nodiscard]] KeyboardRead : std::uint8_t{
    Typed,     // count bytes were stored (at least one)
    TimedOut,  // nothing came within the timeout
    CameBack,  // the program came back from a stop meanwhile: nothing read
    Ended,     // the end of input: nothing more will come
};

// Waits for typed bytes (timeoutMs < 0: for as long as it takes) and stores
// them in out as the terminal sent them.  Off a terminal it reads one byte
// at a time, so that what the program does not read stays for a program
// that the shell escape runs.  A come-back from a stop while it waits ends
// the wait.
KeyboardRead ReadKeyboard(std::span<char> out, std::size_t& count,
                          int timeoutMs);

// Writes all of bytes to the screen, waiting while the terminal cannot take
// more (one left non-blocking by another program included).  False when the
// screen took not all of them: it is gone (closed, a pipe without a reader,
// a full disk), and takes nothing more.
[[nodiscard]] bool WriteScreen(std::span<const char> bytes);

}  // namespace console
