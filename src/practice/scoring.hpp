// practice/scoring.hpp: speed, miss rate, score and comment.
#pragma once

#include <cstdint>
#include <string_view>

namespace practice {

// A miss rate of this many percent or more scores 0.
inline constexpr double MissRateLimit = 10.0;

struct Results {
  double speed = 0.0;       // characters per minute, Enter keys included
  double missRate = 0.0;    // wrong keys per 100 typed characters
  std::uint16_t score = 0;  // the speed less a tenth per percent of misses
};

// The results of a practice from its totals.  A totalSeconds of 0 is taken
// as 1; a score beyond 65535 is kept as 65535.  typedChars must not be 0.
[[nodiscard]] Results ComputeResults(std::uint16_t typedChars,
                                     std::uint16_t missCount,
                                     std::uint16_t totalSeconds);

// The comment for a score: one of 17 bands, 20 points wide from 100 to 400.
[[nodiscard]] std::string_view ChooseComment(std::uint16_t score);

}  // namespace practice
