// console/terminal.hpp: the terminal's mode, signals and character set.
//
// The only place that changes terminal settings or handles signals.  Every
// way out of the program (return from main, exit, a fatal signal, Ctrl-Z)
// gives the terminal back as it was found.  It also owns the two ends of the
// console: the screen's output buffer and the keyboard's raw bytes, so that
// the program inside sees CP932 both ways whatever the terminal shows.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace console {

// CP932: a lead byte begins a two-byte character, whose trail byte follows.
// Trail bytes overlap lead bytes and ASCII, so a text is read from its start.
inline constexpr std::uint8_t LeadByteBit = 1;
inline constexpr std::uint8_t TrailByteBit = 2;
inline constexpr std::array<std::uint8_t, 256> Cp932ByteClasses = [] {
  std::array<std::uint8_t, 256> table{};
  for (std::size_t b = 0x81; b <= 0x9F; ++b) table[b] |= LeadByteBit;
  for (std::size_t b = 0xE0; b <= 0xFC; ++b) table[b] |= LeadByteBit;
  for (std::size_t b = 0x40; b <= 0x7E; ++b) table[b] |= TrailByteBit;
  for (std::size_t b = 0x80; b <= 0xFC; ++b) table[b] |= TrailByteBit;
  return table;
}();
[[nodiscard]] constexpr bool IsLeadByte(std::uint8_t b) {
  return (Cp932ByteClasses[b] & LeadByteBit) != 0;
}
[[nodiscard]] constexpr bool IsTrailByte(std::uint8_t b) {
  return (Cp932ByteClasses[b] & TrailByteBit) != 0;
}

// Takes the console: raw mode when the keyboard is a terminal, the signal
// handlers, the restore-at-exit hook and the character-set conversion.  Call
// once, before anything is written.
void StartConsole();
// The same on the given keyboard and screen (StartConsole uses 0 and 1).
void StartConsoleOn(int keyboardFd, int screenFd);

// Gives the terminal back for another program, and takes it again after.
void SuspendConsole();
void ResumeConsole();

// Flushes pending output, restores the terminal and ends the program.
[[noreturn]] void EndProgram(int exitCode);

// Turns a CP932 file name into the name to hand to the operating system: the
// locale's character set when the terminal converts, else the bytes as they
// are.  The name ends at its first NUL; out receives a NUL-terminated name.
// Returns false when the name has no form in the locale's character set.
[[nodiscard]] bool NameForSystem(std::span<const char> name,
                                 std::span<char> out);

// True when the keyboard is a terminal in raw mode: its keys arrive as the
// terminal's byte sequences.  Otherwise every byte read is one key.
[[nodiscard]] bool KeyboardIsTerminal();

enum class KeyboardRead : std::uint8_t {
  Typed,     // count bytes were stored (possibly 0: half a character came)
  TimedOut,  // nothing came within the timeout
  Ended,     // the end of input: nothing more will come
};

// Waits for typed bytes (timeoutMs < 0: for as long as it takes) and stores
// them in out as CP932, converted from the terminal's character set when the
// terminal converts; a character with no CP932 form is dropped.  Reads at
// most out.size() / 2 bytes, so out always has room for what they become.
[[nodiscard]] KeyboardRead ReadKeyboard(std::span<char> out, std::size_t& count,
                                        int timeoutMs);

// Adds bytes to the screen's output.  They reach the screen at FlushScreen,
// when the buffer fills, and at the end of the program; nothing is dropped.
void PutOnScreen(std::span<const char> bytes);
void FlushScreen();

}  // namespace console
