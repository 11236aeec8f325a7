// text/lines.hpp: how long a line of generated text is.
//
// The generator writes each practice and data test line into a text; the
// history tells a data test's line in the log by the same bounds.
#pragma once

#include <cstdint>

#include "console/text.hpp"

namespace text {

// A space written past this column ends the line.
inline constexpr std::uint16_t LineBreakColumn = 60;
// The longest line a text holds, its NUL after it.
inline constexpr std::uint16_t MaxLineLength = console::TextSize - 1;

}  // namespace text
