// console/codec.hpp: the platform's converter between two character sets.
//
// The one place the program asks the system to convert text, for the
// characters that its own table does not hold.  A codec converts whole
// characters: it never writes half of one.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "console/text.hpp"

namespace console {

// A character set's name, NUL-terminated, fits in this many bytes.
inline constexpr std::size_t CharsetNameSize = 64;

// A character set's name as the names of sets are compared: in capitals,
// without '-' and '_' ("utf-8" and "UTF_8" are "UTF8"), in folded.  Empty
// when it is too long to be the name of one.
[[nodiscard]] constexpr std::string_view FoldedCharsetName(
    std::string_view name, std::array<char, CharsetNameSize>& folded) {
  std::size_t length = 0;
  for (const char c : name) {
    if (c == '-' || c == '_') continue;
    if (length == folded.size()) return {};
    folded[length++] = ToUpperCase(c);
  }
  return std::string_view(folded.data(), length);
}

// An open converter, or none; closes itself.
struct Codec {
  Codec() = default;
  Codec(const Codec&) = delete;
  Codec& operator=(const Codec&) = delete;
  ~Codec() noexcept;
  void* state = nullptr;  // the system's converter; nullptr: none is open
};

// Opens codec from the character set called from to the one called to,
// closing what it held; false when the system has no such conversion.
[[nodiscard]] bool OpenCodec(Codec& codec, const char* to, const char* from);
void CloseCodec(Codec& codec);

enum class [[nodiscard]] CodecResult : std::uint8_t{
    Done,        // all of in was converted
    Incomplete,  // in ends inside a character; the rest is at the front of in
    Invalid,     // the character at the front of in has no form in the target
    NoRoom,      // out is full; the rest is at the front of in
};

// Converts from the front of in to the front of out, moving both past what
// was taken and written, and starts each call afresh (no shift state is
// kept between calls).  The codec must be open.
CodecResult RunCodec(Codec& codec, std::span<const char>& in,
                     std::span<char>& out);

}  // namespace console
