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

#include <array>
#include <cstdint>
#include <span>

#include "model/key_model.hpp"
#include "text/random.hpp"

namespace text {

// The weights of the keys that the lines of a course may hold, by byte:
// 0 for a key kept out, KeyAsCounted for one as the model has it, more for
// one favoured (up to KeyMostFavour times as often).  Space is always in.
inline constexpr std::uint16_t KeyAsCounted = 1;
inline constexpr std::uint16_t KeyMostFavour = 64;
struct KeyWeights {
  std::array<std::uint16_t, 128> of{};
};

// Writes one line (60 to line.size() - 1 characters, neither beginning
// nor ending with a space) into line, NUL-terminated, and returns its
// length.  Moves window (the last four characters written) and random on;
// reads the model only, which must be present.  line.size() is 62..65535.
// With kept, the line holds only the keys it weighs, each drawn by the
// longest context whose successors hold one, at its count times its
// weight.
[[nodiscard]] std::uint16_t GenerateKeyLine(const model::KeyModel& m,
                                            model::KeyContext& window,
                                            RandomState& random,
                                            std::span<char> line,
                                            const KeyWeights* kept = nullptr);

}  // namespace text
