// practice/scoring.hpp: speed, miss rate, score and comment.
#pragma once

#include <cstdint>

#include "console/clock.hpp"
#include "console/text.hpp"
#include "practice/typing.hpp"
#include "records/result_log.hpp"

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
  // How the results' line went to the log: Ok while the log is off.
  records::LogStatus logged = records::LogStatus::Ok;
  Results results;
  bool newBest = false;  // the score beat today's best, and is it now
  console::DialogueText comment;
};
// Closes a practice of totals, finished at finishedAt: its results; their
// line appended to the log while it is on, as AppendLogLine appends it (in
// one try: while another program holds the log, the caller may try
// AppendLogLine again); a score above highScore taken as the new best.
[[nodiscard]] PracticeReport ClosePractice(const PracticeTotals& totals,
                                           const console::DateTime& finishedAt,
                                           std::uint16_t& highScore,
                                           records::LogSetting& log);

}  // namespace practice
