// practice/scoring.hpp: speed, miss rate, score and comment.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/platform.hpp"
#include "practice/result_log.hpp"

namespace practice {

// Today's best score: 0 at start-up, kept in memory only.
[[nodiscard]] std::uint16_t& CurrentHighScore();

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

// Closes a completed practice: appends the log line while the log is on,
// shows speed, miss rate and score, raises highScore on a new best (with a
// cheer) and shows the comment.
void ReportResults(std::uint16_t typedChars, std::uint16_t missCount,
                   std::uint16_t totalSeconds,
                   const console::DateTime& finishedAt,
                   std::uint16_t& highScore, LogSetting& log);

}  // namespace practice
