// records/line_feed.hpp: a text file read back line by line, in blocks of
// any size.
//
// The readers of the result log and of the key file take their file as
// lines that end at LF, fed a block at a time as the file is read.  A 1Ah
// as the file's very last byte is the end-of-file mark of text files (the
// next append writes over it) and no part of any line; anywhere else it is
// a byte like any other.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace records {

inline constexpr std::uint8_t EndOfFileMark = 0x1A;

// Hands the next bytes of a file to a reader of lines: part(bytes) for each
// run of a line's bytes (no LF among them, perhaps none), lineEnd() at each
// LF.  A 1Ah at the end of bytes waits in markHeld, and goes on as a line's
// byte when more bytes come: it is the end-of-file mark if none do.
template <typename Part, typename LineEnd>
void FeedLines(bool& markHeld, std::span<const std::uint8_t> bytes, Part part,
               LineEnd lineEnd) {
  if (bytes.empty()) return;
  if (markHeld) {
    markHeld = false;
    part(std::span<const std::uint8_t>(&EndOfFileMark, 1));
  }
  if (bytes.back() == EndOfFileMark) {
    bytes = bytes.first(bytes.size() - 1);
    markHeld = true;
  }
  constexpr std::uint8_t Lf = 0x0A;
  while (!bytes.empty()) {
    const auto* lf = static_cast<const std::uint8_t*>(
        std::memchr(bytes.data(), Lf, bytes.size()));
    const std::size_t n = lf == nullptr
                              ? bytes.size()
                              : static_cast<std::size_t>(lf - bytes.data());
    part(bytes.first(n));
    if (lf == nullptr) return;
    lineEnd();
    bytes = bytes.subspan(n + 1);
  }
}

}  // namespace records
