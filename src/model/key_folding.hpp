// model/key_folding.hpp: a real text's characters as the keys that type them.
//
// The whole keyboard's model learns from texts as people have them: UTF-8,
// or Windows-1252 (and so Latin-1).  Every character that a printable ASCII
// key types stays; the typographer's forms of those keys (curly quotes and
// apostrophes, dashes, the ellipsis, the spaces of other widths) become the
// keys that type them; tabs and line ends are spaces, and a run of spaces is
// one.  Every other character (a letter no key types, a control byte, NUL)
// is dropped, and counted.
//
// A byte that begins a well-formed UTF-8 sequence is read with the rest of
// it; any other byte of 80h and above is a Windows-1252 character, so that
// a text in either, or in Latin-1, folds without being told which it is.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace model {

// The characters the keys type: the space and 21h..7Eh.
inline constexpr std::uint8_t FirstKeyChar = 0x20;
inline constexpr std::uint8_t LastKeyChar = 0x7E;
[[nodiscard]] constexpr bool IsKeyChar(std::uint8_t c) {
  return c >= FirstKeyChar && c <= LastKeyChar;
}

// The longest sequence a UTF-8 character takes.
inline constexpr std::size_t MaxSequenceSize = 4;

struct FoldState {
  // A UTF-8 sequence under way: its bytes so far and its length.
  std::array<std::uint8_t, MaxSequenceSize> pending{};
  std::uint8_t pendingCount = 0;
  std::uint8_t sequenceSize = 0;
  // The last character written was a space, or none was written yet: a
  // space is not written again.
  bool afterSpace = true;
  std::uint64_t written = 0;  // characters written
  std::uint64_t dropped = 0;  // characters that no key types
};

// The most characters one character folds into ("..." for the ellipsis).
inline constexpr std::size_t MaxFoldedChars = 3;
// What out must hold for FoldBytes over n bytes.
[[nodiscard]] constexpr std::size_t FoldedSize(std::size_t n) {
  return MaxFoldedChars * (n + MaxSequenceSize);
}

// Folds in, the next bytes of a text, into out (at least FoldedSize(
// in.size()) bytes), counting in state; returns how many characters it
// wrote.  A UTF-8 sequence that in ends inside of waits in state for the
// next call.
[[nodiscard]] std::size_t FoldBytes(FoldState& state,
                                    std::span<const std::uint8_t> in,
                                    std::span<char> out);
// The end of the text: a sequence left unfinished is read as the
// Windows-1252 characters of its bytes, into out.  Returns how many it wrote.
inline constexpr std::size_t FinishedSize = MaxFoldedChars * MaxSequenceSize;
[[nodiscard]] std::size_t FinishFolding(FoldState& state,
                                        std::span<char, FinishedSize> out);

// One character of a text as its line is typed: its bytes, the keys that
// type it, as FoldBytes folds it (a tab or a line end a space; none when no
// key types it), and the character itself (0 for a byte of Windows-1252
// that has none).  A well-formed UTF-8 sequence at the start of bytes is
// one character; any other byte is one of Windows-1252.  bytes is not empty.
struct FoldedCharacter {
  std::size_t size = 1;
  std::string_view keys;
  char32_t character = 0;
};
[[nodiscard]] FoldedCharacter FoldCharacter(
    std::span<const std::uint8_t> bytes);

}  // namespace model
