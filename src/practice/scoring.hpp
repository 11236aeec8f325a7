// practice/scoring.hpp: speed, miss rate, score and comment.
#pragma once

#include <cstdint>

#include "console/text.hpp"
#include "practice/typing.hpp"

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
[[nodiscard]] console::DialogueText ChooseComment(std::uint16_t score);

// The close of a completed practice, in the order the user learns of it.
struct PracticeReport {
  Results results;
  bool newBest = false;  // the score beat today's best, and is it now
  console::DialogueText comment;
};
// Closes a practice of totals: its results, and a score above highScore
// taken as the new best.  Nothing is written: the caller logs the results.
[[nodiscard]] PracticeReport ClosePractice(const PracticeTotals& totals,
                                           std::uint16_t& highScore);

}  // namespace practice
