// practice/scoring.cpp: speed, miss rate, score and comment.
#include "practice/scoring.hpp"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <limits>

#include "console/messages.hpp"
#include "console/time_units.hpp"

namespace practice {

namespace {

constexpr double Percent = 100.0;
constexpr double MaxScore = std::numeric_limits<std::uint16_t>::max();

// The comment bands: a score above TopBand gets the first comment, and each
// band below is BandWidth lower; the last comment takes what is left.
constexpr int TopBand = 400;
constexpr int BandWidth = 20;
constexpr int CommentCount =
    static_cast<int>(std::size(console::msg::Comments));
static_assert(TopBand - (CommentCount - 2) * BandWidth == 100,
              "the lowest band starts above 100 points");

}  // namespace

Results ComputeResults(std::uint16_t typedChars, std::uint16_t missCount,
                       std::uint16_t totalSeconds) {
  // Every line closed within the second it was shown in: count one second,
  // so that the speed stays a number.
  const std::uint16_t seconds = std::max<std::uint16_t>(totalSeconds, 1);
  Results r;
  r.speed = (double{console::SecondsPerMinute} * typedChars) / seconds;
  r.missRate = (Percent * missCount) / typedChars;
  if (r.missRate < MissRateLimit) {
    const double raw = (r.speed * (MissRateLimit - r.missRate)) / MissRateLimit;
    r.score = static_cast<std::uint16_t>(std::min(raw, MaxScore));
  }
  return r;
}

PracticeReport ClosePractice(const PracticeTotals& totals,
                             std::uint16_t& highScore) {
  PracticeReport report;
  report.results =
      ComputeResults(totals.typedChars, totals.missCount, totals.totalSeconds);
  const Results& r = report.results;
  report.newBest = r.score > highScore;
  if (report.newBest) highScore = r.score;
  report.comment = ChooseComment(r.score);
  return report;
}

console::DialogueText ChooseComment(std::uint16_t score) {
  int band = 0;
  while (band + 1 < CommentCount && score <= TopBand - band * BandWidth) {
    ++band;
  }
  return console::msg::Comments[static_cast<std::size_t>(band)];
}

}  // namespace practice
