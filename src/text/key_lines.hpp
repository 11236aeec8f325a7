// text/key_lines.hpp: lines of every key, from the whole keyboard's model.
//
// A line follows the sample's own characters, case, digits, punctuation
// and symbols, as its model gives them: each character is drawn by the
// longest context of the four before it that the model varies.  Brackets
// and double quotes that a line opens it closes: a closer comes only where
// its kind is open, innermost first, and then at the rate that makes up for
// the stretches where none is open; an opener comes only where there is
// room left in the line for what the sample's pairs of its kind usually
// hold, and a line goes on past its usual end until it has closed them.
#pragma once

#include <cstdint>
#include <span>

#include "model/key_model.hpp"
#include "text/random.hpp"
#include "text/weighting.hpp"

namespace text {

// What the lines favour, by character (its byte): a weight in 1/WeightOne
// of its count, as text::Weights weighs a code; one below WeightOne counts
// as WeightOne, so CharWeights{} changes nothing.
using CharWeights = std::array<Weight, 128>;

// Writes one line (60 to line.size() - 1 characters, neither beginning
// nor ending with a space) into line, NUL-terminated, and returns its
// length.  Moves window (the last four characters written) and random on;
// reads the model only, which must be present.  line.size() is 62..65535.
// With favour, each character is drawn by its count times its weight
// there.  With kept too, the line holds only the characters favour weighs
// (space always): one of weight 0 is left out, each drawn by the longest
// context whose successors hold one of the rest, and, for a character
// favoured MostWeight (one still to learn), one step in ReachOdds by the
// longest shorter context that holds it, where the longest does not.
inline constexpr std::uint32_t ReachOdds = 4;
[[nodiscard]] std::uint16_t GenerateKeyLine(const model::KeyModel& m,
                                            model::KeyContext& window,
                                            RandomState& random,
                                            std::span<char> line,
                                            const CharWeights* favour = nullptr,
                                            bool kept = false);

}  // namespace text
