// text/characters.hpp: one character of a real text as the keys that type it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace text {

struct FoldedCharacter {
  std::size_t size = 1;    // its bytes
  std::string_view keys;   // none: no key types it
  char32_t character = 0;  // as it is shown
};
// The character that bytes (not empty) begin with.
[[nodiscard]] FoldedCharacter FoldCharacter(
    std::span<const std::uint8_t> bytes);

}  // namespace text
