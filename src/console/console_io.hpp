// console/console_io.hpp: the console every screen talks through.
//
// Inside, every byte is CP932: the program's texts, the keys it reads and
// the lines typed.  A terminal that shows another character set is met here
// (console/charset does the converting, console/terminal the reading and
// writing).  Output is gathered in one fixed buffer and always reaches the
// screen before the program waits for a key.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "console/clock.hpp"
#include "console/name.hpp"
#include "console/text.hpp"

namespace console {

// The program's own keyboard and screen; NoKeyboard for a console that
// only shows.
inline constexpr int StandardInput = 0;
inline constexpr int StandardOutput = 1;
inline constexpr int NoKeyboard = -1;

// Takes the console on the given keyboard and screen (StandardInput and
// StandardOutput for the program itself): the terminal's mode, its signals and
// its character set. Call once, before anything is written.
void StartConsole(int keyboardFd, int screenFd);
// Writes out what is pending and gives the terminal back: the program is
// about to end.
void EndConsole();

// True when the screen is a terminal, which may be drawn on again.
[[nodiscard]] bool ScreenIsTerminal();

// Every read reports whether input went on; after Ended nothing more comes.
enum class [[nodiscard]] Input : std::uint8_t{Read, Ended};

// Waits for one key, without echo.  A key with no character (a cursor or
// function key) comes as two keys: 0, then its scan code.  Enter is 0Dh,
// ESC 1Bh, Backspace 08h.
Input ReadKey(std::uint8_t& key);

// How a wait for a key ended.
enum class [[nodiscard]] KeyWait : std::uint8_t{
    Key,
    CameBack,  // from a stop (Ctrl-Z, then fg): no key was read
    Ended,
};
// Waits for one key as ReadKey does, but comes back first, with CameBack,
// when the program has come back from a stop since the last key it read;
// stoppedAt then holds when the stop began.  A stop while another program
// had the terminal does not count.
KeyWait ReadKeyOrComeback(std::uint8_t& key, DateTime& stoppedAt);

// Writes one byte, the bytes of a text up to its first NUL, or CR LF.
void WriteChar(char ch);
void WriteText(std::span<const char> text);
void WriteNewLine();
// Rings the bell of a screen that is a terminal (one BEL); writes nothing to
// any other.
void RingBell();

// Writes value in decimal, right-aligned in width (no blanks when the number
// is at least as long as width).
void WriteNumber(std::int32_t value, std::uint16_t width);

// Reads one edited line (at most 126 characters; Backspace erases, Enter
// ends), then moves the cursor to the next line: the name it makes, shown as
// the CP932 characters typed and given to the system as the bytes they were
// typed as.  An answer of only Enter gives a name whose text is empty.
// Bytes of 20h and above are typed characters; other control keys and
// extended keys add nothing, and a full line refuses more with a beep.
Input ReadLine(Name& name);
// The name of the program's own CP932 text: shown as it is, and given to
// the system as it would be typed here.  Its system form is empty when the
// text has none on this terminal.
[[nodiscard]] Name NameOfText(std::string_view cp932);

// The dialogue's common forms: a text and a line end; lead, a file name and
// tail on one line (every message about a file); and the key that answers a
// yes/no question, echoed when it is 20h or above, then a line end.  Only
// "y" and "Y" are yes.
void WriteLine(std::span<const char> text);
void WriteNameLine(std::span<const char> lead, const Name& name,
                   std::span<const char> tail);
Input ReadYesNo(bool& yes);
// Echoes a key read at a prompt when it is 20h or above.
void EchoKey(std::uint8_t key);
// Shows the prompt lead, defaultName and "]: ", and reads a file name into
// name; an empty answer takes defaultName.  Ends with an empty line under
// the answer.
Input AskFileName(std::span<const char> lead, const Name& defaultName,
                  Name& name);

// Sends everything written so far to the screen.
void FlushOutput();

// What the screen is: a UTF-8 terminal (which can show more than CP932
// has), and its width in columns (0 when it is no terminal or does not say).
[[nodiscard]] bool ScreenShowsUtf8();
[[nodiscard]] std::uint16_t ScreenColumns();
// Writes bytes that are already in the screen's character set, after what
// was written before them.
void WriteAsShown(std::span<const char> bytes);
// On a terminal screen, turns a one-column sign of work at the cursor by a
// step and shows it at once, with what was written before it.  The sign is
// erased before anything else is written, so that the text on the screen
// stays as it would be without it.  Elsewhere it does nothing.
void ShowWorking();

}  // namespace console
