// console/keyboard.hpp: the keys the user types, one at a time, each with
// the time it came.
//
// Inside, every key is CP932.  What one read of the terminal brings is
// queued at once: its escape sequences decoded into the PC's two-byte keys
// (console/keys), its characters converted from the terminal's character
// set (console/charset), every key stamped with the time of that read.
// Everything written to the screen reaches it before a wait for a key.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "console/clock.hpp"
#include "console/keys.hpp"
#include "console/name.hpp"
#include "console/terminal.hpp"

namespace console {

// Every read reports whether input went on; after Ended nothing more comes.
enum class [[nodiscard]] Input : std::uint8_t{Read, Ended};

// Takes the keyboard as StartTerminal found it.  Call once, before a key is
// read.
void StartKeyboard(const TerminalSides& sides);

// Waits for one key, without echo.  A key with no character (a cursor or
// function key) comes as two keys: 0, then its scan code.  Enter is 0Dh,
// ESC 1Bh, Backspace 08h.
Input ReadKey(std::uint8_t& key);

// How a wait for a timed key ended.
enum class [[nodiscard]] KeyWait : std::uint8_t{
    Key,
    CameBack,  // from a stop (Ctrl-Z, then fg): no key was read
    Ended,
};
// Waits for one key as ReadKey does, and tells when it came; but comes back
// first, with CameBack, when the program has come back from a stop since
// the last key it read: stop then says when the stop began and when the
// program went on.  A stop while another program had the terminal does not
// count.
KeyWait ReadTimedKey(TimedKey& key, Stop& stop);

// The bytes that the key last read was typed as, until the next key is
// read: the key itself, unless the keyboard converts; none for a key that
// goes on with the character of the key before it, whose bytes hold it
// too.
[[nodiscard]] std::span<const char> TypedFormOfLastKey();

// The name of the program's own CP932 text: shown as it is, and given to
// the system as it would be typed on this keyboard.  Its system form is
// empty when the text has none here.
[[nodiscard]] Name NameOfText(std::string_view cp932);

}  // namespace console
