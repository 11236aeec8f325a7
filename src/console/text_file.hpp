// console/text_file.hpp: text written to a file, as the program's text
// files have it: Shift-JIS lines that end in CR LF.
#pragma once

#include <cstdint>
#include <span>

#include "console/clock.hpp"
#include "console/files.hpp"

namespace console {

// Text-file output.  WriteFileText turns every CR of the text into CR LF and
// skips every LF; WriteFileLineEnd writes CR LF.
void WriteFileText(File& file, std::span<const char> text);
void WriteFileLineEnd(File& file);
void WriteFileNumber(File& file, std::uint16_t value, std::uint16_t width,
                     bool zeroFill);
void WriteFileReal(File& file, double x);
// YY-MM-DD, and " HH:MM" when withTime is set.
void WriteFileDate(File& file, const DateTime& dt, bool withTime);

}  // namespace console
