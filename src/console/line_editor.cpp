// console/line_editor.cpp: one line typed and edited, as a name in both its
// forms.
#include "console/line_editor.hpp"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdint>
#include <span>

#include "console/charset.hpp"
#include "console/screen.hpp"

namespace console {

namespace {

constexpr char Bell = 0x07;
constexpr char LineFeed = 0x0A;
constexpr std::uint8_t FirstPrintable = 0x20;
constexpr std::string_view EraseColumn = "\b \b";

static_assert(MaxLineCharacters * MaxTypedCharacter < SystemNameSize,
              "the bytes a full line was typed as fit a name's system form");

// A line being typed: the name it makes so far, and where in its typed form
// the character of each of its bytes begins.
struct LineInProgress {
  Name name;
  std::size_t length = 0;       // bytes of name.shown
  std::size_t typedLength = 0;  // bytes of name.system
  std::array<std::uint16_t, MaxLineCharacters> typedStart{};
};

// The length of the last character of the line typed so far: 2 for a CP932
// double-byte character, else 1.
std::size_t LastCharacterLength(const LineInProgress& line) {
  std::size_t length = 0;
  for (std::size_t i = 0; i < line.length; i += length) {
    length = Cp932CharacterLength(
        std::span<const char>(line.name.shown).subspan(i, line.length - i));
  }
  return length;
}

// Erases the last character from the line and the screen; a double-byte
// character takes two columns.
void EraseLastCharacter(LineInProgress& line) {
  if (line.length == 0) return;
  const std::size_t length = LastCharacterLength(line);
  line.length -= length;
  line.typedLength = line.typedStart[line.length];
  std::fill_n(
      line.name.shown.begin() + static_cast<std::ptrdiff_t>(line.length),
      length, '\0');
  std::fill(
      line.name.system.begin() + static_cast<std::ptrdiff_t>(line.typedLength),
      line.name.system.end(), '\0');
  for (std::size_t column = 0; column < length; ++column) {
    WriteText(EraseColumn);
  }
}

// Adds the key last read to the line, with the bytes it was typed as, and
// echoes it.
void TakeKey(LineInProgress& line, std::uint8_t key) {
  line.typedStart[line.length] = static_cast<std::uint16_t>(line.typedLength);
  line.name.shown[line.length++] = static_cast<char>(key);
  const std::span<const char> typed = TypedFormOfLastKey();
  assert(line.typedLength + typed.size() < line.name.system.size());
  std::copy(
      typed.begin(), typed.end(),
      line.name.system.begin() + static_cast<std::ptrdiff_t>(line.typedLength));
  line.typedLength += typed.size();
  WriteChar(static_cast<char>(key));
}

}  // namespace

Input ReadLine(Name& name) {
  LineInProgress line;
  bool refusingTrail = false;   // the lead byte before was refused
  bool expectingTrail = false;  // the byte before was a stored lead byte
  for (;;) {
    std::uint8_t k = 0;
    if (ReadKey(k) == Input::Ended) return Input::Ended;
    const bool trail = expectingTrail && IsTrailByte(k);
    const bool refusedTrail = refusingTrail && IsTrailByte(k);
    expectingTrail = false;
    refusingTrail = false;
    if (refusedTrail) continue;
    if (trail) {
      TakeKey(line, k);
    } else if (k == key::Enter) {
      WriteChar(static_cast<char>(key::Enter));
      WriteChar(LineFeed);
      name = line.name;
      return Input::Read;
    } else if (k == ExtendedKeyLead) {
      std::uint8_t scanCode = 0;  // no character of the line
      if (ReadKey(scanCode) == Input::Ended) return Input::Ended;
    } else if (k == key::Backspace) {
      EraseLastCharacter(line);
    } else if (k >= FirstPrintable) {
      const std::size_t size = IsLeadByte(k) ? 2 : 1;
      if (line.length + size <= MaxLineCharacters) {
        TakeKey(line, k);
        expectingTrail = size == 2;
      } else {
        WriteChar(Bell);
        refusingTrail = size == 2;
      }
    }
  }
}

}  // namespace console
