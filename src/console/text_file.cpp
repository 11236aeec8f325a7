// console/text_file.cpp: text written to a file, as the program's text
// files have it.
#include "console/text_file.hpp"

#include "console/formatting.hpp"
#include "console/text.hpp"

namespace console {

namespace {

// Writes text to a File byte by byte, with CR LF line ends. Numbers and reals are first formatted
// into a local Text, then go through WriteFileText; a date is built from such numbers and single
// separator bytes.
constexpr std::uint8_t Cr = 0x0D;
constexpr std::uint8_t Lf = 0x0A;

}  // namespace

void WriteFileText(File& file, std::span<const char> text) {
  for (const char ch : text) {
    const auto b = static_cast<std::uint8_t>(ch);
    // Lets a caller pass a whole fixed array: what lies after the NUL stays out of the file.
    if (b == 0) break;
    // A CR brings its own LF below, so CR LF in the text stays one line end; a lone LF vanishes
    // and joins its lines.
    if (b == Lf) continue;
    WriteByte(file, b);
    if (b == Cr) WriteByte(file, Lf);
  }
}

void WriteFileLineEnd(File& file) {
  WriteByte(file, Cr);
  WriteByte(file, Lf);
}

void WriteFileNumber(File& file, std::uint16_t value, std::uint16_t width,
                     bool zeroFill) {
  Text text{};
  NumberToText(value, text, width, zeroFill);
  WriteFileText(file, text);
}

void WriteFileReal(File& file, double x) {
  Text text{};
  RealToText(x, text);
  WriteFileText(file, text);
}

void WriteFileDate(File& file, const DateTime& dt, bool withTime) {
  constexpr std::uint16_t TwoDigits = 2;
  WriteFileNumber(file, dt.year, TwoDigits, true);
  WriteByte(file, '-');
  WriteFileNumber(file, dt.month, TwoDigits, true);
  WriteByte(file, '-');
  WriteFileNumber(file, dt.day, TwoDigits, true);
  if (!withTime) return;
  WriteByte(file, ' ');
  WriteFileNumber(file, dt.hour, TwoDigits, true);
  WriteByte(file, ':');
  WriteFileNumber(file, dt.minute, TwoDigits, true);
}

}  // namespace console
