// text/characters.cpp: one character of a real text as the keys that type it.
#include "text/characters.hpp"

#include <array>

namespace text {

FoldedCharacter FoldCharacter(std::span<const std::uint8_t> bytes) {
  static constexpr std::array<char, 0x80> Ascii = [] {
    std::array<char, 0x80> a{};
    for (std::size_t i = 0; i < a.size(); ++i) a[i] = static_cast<char>(i);
    return a;
  }();
  const std::uint8_t b = bytes.front();
  if (b >= 0x20 && b < 0x7F)
    return {.size = 1, .keys = {&Ascii[b], 1}, .character = b};
  return {.size = 1, .keys = {}, .character = 0xFFFD};
}

}  // namespace text
