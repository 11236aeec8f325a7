// practice/typing.hpp: the typing practice.
#pragma once

#include <cstdint>

#include "console/platform.hpp"
#include "model/tables.hpp"
#include "practice/generator.hpp"

namespace practice {

// Lines per practice.
inline constexpr int LineCount = 10;

// The Enter command: ten lines typed strictly, then the results.  ESC while
// a line's characters are typed abandons the practice and keeps nothing.
void RunPractice();

// The start of the practice and of the data test: without a model, writes
// the request to load one and returns false, leaving flags alone; else
// starts a sentence (the first letter a capital) and returns true.
[[nodiscard]] bool StartGeneratedText(const model::MarkovModel& m,
                                      SentenceFlags& flags);

// Whole seconds from start to end, 0..3599, from their minutes and seconds
// only: a span is measured modulo one hour.
[[nodiscard]] std::uint16_t SecondsBetween(const console::DateTime& start,
                                           const console::DateTime& end);

}  // namespace practice
