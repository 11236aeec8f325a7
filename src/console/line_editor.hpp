// console/line_editor.hpp: one line typed and edited, as a name in both its
// forms.
//
// The line editor of DOS: the characters typed echo, Backspace erases,
// Enter ends, and a full line refuses more with a beep.  The line comes
// back as the CP932 characters typed, to show, and as the bytes they were
// typed as, for the system (console/name).
#pragma once

#include <cstddef>

#include "console/keyboard.hpp"
#include "console/name.hpp"

namespace console {

// The most characters a line holds: with the CR that ends it, the 127 bytes
// of DOS's line buffer; with a NUL after it, a text.
inline constexpr std::size_t MaxLineCharacters = 126;
static_assert(MaxLineCharacters < TextSize);

// Reads one edited line (at most MaxLineCharacters; Backspace erases, Enter
// ends) into name, then moves the cursor to the next line.  An answer of
// only Enter gives a name whose text is empty.  Bytes of 20h and above are
// typed characters; other control keys and extended keys add nothing, and a
// double-byte character is taken or refused whole.  At the end of input
// name is left as it was.
Input ReadLine(Name& name);

}  // namespace console
