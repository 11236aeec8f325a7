// text/generator.hpp: lines of pseudo-English from the model.
#pragma once

#include <cstdint>
#include <span>

#include "model/tables.hpp"
#include "text/lines.hpp"
#include "text/random.hpp"
#include "text/weighting.hpp"

namespace text {

// The sentence state that carries over from line to line.
struct SentenceFlags {
  bool afterPeriod = false;  // the last character written was a period
  bool capitalNext = true;   // the next character written is to be a capital
};
// The flags at the start of the program, of a practice and of a data test:
// the first letter written is a capital.
inline constexpr SentenceFlags StartOfText{.afterPeriod = false,
                                           .capitalNext = true};

// Writes one line (60 to line.size() - 1 characters, no trailing space) into
// line, NUL-terminated, and returns its length.  Moves window, flags and
// random on; reads the model only.  A model that misses more often than once
// a line (one from a tiny sample) gives shorter lines: after 200000 choices
// the line ends after the next character, unless the line is then a lone
// space; it is empty when the model has nothing but spaces to write, or
// writes nothing else for another 200000 choices.  The model must be present
// and hold a record at every level, as every extracted or loaded model does.
[[nodiscard]] std::uint16_t GenerateLine(const model::MarkovModel& m,
                                         model::ContextWindow& window,
                                         SentenceFlags& flags,
                                         RandomState& random,
                                         std::span<char> line);

// The same, with each character chosen by table, which must have been
// prepared (PrepareChoice returned Ready) for m as it stands.  When table is
// restricted, a window whose context cannot go on inside its set starts the
// line again from one of the table's contexts that can, at the cost of one
// draw; every character is then one of the set, and the line never misses.
// A context of few ways that backs off (ChoiceTable::alike) takes one draw
// more, and two when it does.
[[nodiscard]] std::uint16_t GenerateLine(const model::MarkovModel& m,
                                         const ChoiceTable& table,
                                         model::ContextWindow& window,
                                         SentenceFlags& flags,
                                         RandomState& random,
                                         std::span<char> line);

}  // namespace text
