// console/console_io.hpp: the console every screen talks through.
//
// Bytes pass through unchanged: the program's texts are CP932, and the
// terminal side (console/terminal) shows them in the terminal's own
// character set.  Output is gathered in one fixed buffer and always reaches
// the screen before the program waits for a key.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace console {

// Every name and input buffer of the program: a text ends at its first NUL,
// or at the end of the array when it holds none.
inline constexpr std::size_t TextSize = 128;
using Text = std::array<char, TextSize>;

// Waits for one key, without echo.  A key with no character (a cursor or
// function key) comes as two keys: 0, then its scan code.  Enter is 0Dh,
// ESC 1Bh, Backspace 08h.  At the end of input the program ends (exit 0).
[[nodiscard]] std::uint8_t ReadKey();

// Writes one byte, the bytes of a text up to its first NUL, or CR LF.
void WriteChar(char ch);
void WriteText(std::span<const char> text);
void WriteNewLine();

// Writes value in decimal, right-aligned in width (no blanks when the number
// is at least as long as width).
void WriteNumber(std::int32_t value, std::uint16_t width);

// Reads one edited line (at most 126 characters; Backspace erases, Enter
// ends) into buffer, NUL-terminated, then moves the cursor to the next line.
// An answer of only Enter gives a buffer whose first byte is NUL.  Bytes of
// 20h and above are typed characters; other control keys and extended keys
// add nothing, and a full line refuses more with a beep.  What does not fit
// a short buffer is handed out by the next call.
void ReadLine(std::span<char> buffer);

// The dialogue's common forms: a text and a line end; lead, a file name and
// tail on one line (every message about a file); and the key that answers a
// yes/no question, echoed when it is 20h or above, then a line end.  Only
// "y" and "Y" are yes.
void WriteLine(std::span<const char> text);
void WriteNameLine(std::span<const char> lead, std::span<const char> name,
                   std::span<const char> tail);
[[nodiscard]] bool ReadYesNo();
// Echoes a key read at a prompt when it is 20h or above.
void EchoKey(std::uint8_t key);
// Shows prompt and reads a file name into name; an empty answer takes
// defaultName.  Ends with an empty line under the answer.
void AskFileName(std::span<const char> prompt, std::string_view defaultName,
                 Text& name);

// Sends everything written so far to the screen.
void FlushOutput();

}  // namespace console
