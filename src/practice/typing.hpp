// practice/typing.hpp: the typing practice.
#pragma once

#include <cstdint>

#include "console/platform.hpp"

namespace practice {

// Lines per practice.
inline constexpr int LineCount = 10;

// The Enter command: ten lines typed strictly, then the results.  ESC while
// a line's characters are typed abandons the practice and keeps nothing.
void RunPractice();

// Whole seconds from start to end, 0..3599, from their minutes and seconds
// only: a span is measured modulo one hour.
[[nodiscard]] std::uint16_t SecondsBetween(const console::DateTime& start,
                                           const console::DateTime& end);

}  // namespace practice
