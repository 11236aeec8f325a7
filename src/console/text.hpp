// console/text.hpp: the program's texts, fixed arrays of CP932 bytes.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace console {

// Every name and input buffer of the program: a text ends at its first NUL,
// or at the end of the array when it holds none.
inline constexpr std::size_t TextSize = 128;
using Text = std::array<char, TextSize>;

// A text of the dialogue (console/messages) as it is written: the CP932
// bytes of its Japanese, NUL-terminated in static storage.  The screen shows
// it in its language (console/translations); its bytes themselves never
// change, and are what a file that keeps them gets.
struct DialogueText {
  std::string_view source;
};

// The small letters a..z as capitals; every other byte unchanged.
[[nodiscard]] constexpr char ToUpperCase(char ch) {
  return (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - ('a' - 'A')) : ch;
}

}  // namespace console
