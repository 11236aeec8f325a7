// coach/course.hpp: the course past the letters (--learn --all-keys): the
// rest of the keyboard brought in a key at a time, in stages, judged by
// the evidence the letters are judged by against a fair target, with the
// keys already learned looked at again.
//
// Once the lesson (coach/lesson) is done, the course goes on from the
// letters, the apostrophe and the period with the capitals, then the
// punctuation the sample uses, then the digits, then every other symbol
// it holds: within a stage the most frequent in the sample first, a
// bracket with its closer.  Its lines are the whole keyboard's, kept to
// the keys brought in so far (text/key_lines).  Like the lesson, it is
// read back from the key file alone (records/course_record).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "coach/lesson.hpp"
#include "model/key_model.hpp"
#include "practice/key_stats.hpp"
#include "records/course_record.hpp"
#include "text/key_lines.hpp"

namespace coach {

// The stages of the course, in their order.
enum class Stage : std::uint8_t {
  Letters,  // the small letters, the apostrophe and the period
  Capitals,
  Punctuation,  // , - " ? ; : ! ( )
  Digits,
  Symbols,  // every other printable character
};
inline constexpr std::size_t StageCount = 5;

// A key learned (one that reached the target once, and every letter) is
// reviewed by its latest ReviewPractices practices alone, so that one
// grown slow is reviewed after a practice or two, its new times not
// diluted by its old ones.
inline constexpr std::uint64_t ReviewPractices = 2;
[[nodiscard]] Stage StageOf(practice::KeyIndex key);

// How often the sample holds each character (by byte), from its model.
using KeyCharCounts = std::array<std::uint64_t, 128>;
[[nodiscard]] KeyCharCounts SampleKeyCounts(const model::KeyModel& m);
// The course's keys in the order they come in: the apostrophe and the
// period (in from the start), then each stage's keys that counts holds,
// the most frequent first (of as many, by their byte); a closing bracket
// straight after its opener, whatever its own count.
[[nodiscard]] records::CourseKeys CourseOrder(const KeyCharCounts& counts);

// A key past the letters reaches the target when its mean time is at most
// a multiple of the learner's own median letter time: a capital is its
// letter and the other hand's Shift, a digit or a symbol a reach to the
// number row or a Shift, and every typist is slower at them (a common
// letter about 230 ms, a comma or a digit about 550, a capital about 580).
// The multiple tightens from FirstKeyFactor for the course's first key to
// LastKeyFactor for its last, by each key's place in the order, so that a
// key's own target never moves once it is in.
inline constexpr double FirstKeyFactor = 2.0;
inline constexpr double LastKeyFactor = 1.5;
// The multiple of the key at place (0..count - 1) of count.
[[nodiscard]] double KeyFactor(std::size_t place, std::size_t count);
// The limit of mean time of the key at place of count: its multiple of
// medianMs, or of the target's time while no letter's median is known.
[[nodiscard]] double KeyLimitMs(std::size_t place, std::size_t count,
                                std::optional<double> medianMs,
                                records::TargetCpm target);

// The practices to the next key, from the steps the course took: a line
// through the practice after which each of the latest keys came in (at
// least FitSteps of them, at most FitWindow), told only while the fit is
// good: the root mean square of its misses under MaxFitError practices.
inline constexpr std::size_t FitSteps = 4;
inline constexpr std::size_t FitWindow = 6;
inline constexpr double MaxFitError = 1.0;
// The practices left, by the line through steps (the practice after which
// each step's keys came in, oldest first) at practices done; nothing when
// there are too few steps or the fit is poor, or it says the step is
// overdue.
[[nodiscard]] std::optional<std::uint32_t> PracticesLeft(
    std::span<const std::uint64_t> steps, std::uint64_t practices);

// The course as it stands for the next practice.
struct Course {
  records::CourseKeys keys;     // of the next practice's lines, in order
  records::CourseKeys toCome;   // in the order they are to come
  practice::KeyIndex next = 0;  // the first to come; 0 once all are in
  // [key], for the course's keys and the letters: the counts it is judged
  // by, its standing, its limit of mean time, whether it is held back (not
  // at the target after HoldPractices practices since it came in) and
  // whether it is reviewed: it reached the target once, and over its
  // latest ReviewPractices its mean time is surely over BadTimeAt times
  // its limit or its misses surely over the limit, or it was reviewed in
  // the latest practice and is not back at the target over them.  No key
  // is ever taken out.
  std::array<practice::KeyTotals, practice::KeyCount> judged{};
  std::array<Standing, practice::KeyCount> standing{};
  std::array<double, practice::KeyCount> limitMs{};
  std::array<bool, practice::KeyCount> held{};
  std::array<bool, practice::KeyCount> review{};
  std::array<bool, practice::KeyCount> learned{};  // as the track's
  std::optional<double> medianMs;                  // of the letters
  double missRate = 0;      // of the keys judged, their prior
  std::uint8_t cameIn = 0;  // keys that came in after the latest
  // Every key is in and at the target.
  bool done = false;
  // About how many practices to the next key; nothing when the course
  // cannot tell.
  std::optional<std::uint32_t> practicesLeft;
};
// The course after the practices of track (and the lesson's of letters,
// for the letters' median time), at target, with keys coming in the order
// of order.
[[nodiscard]] Course PlanCourse(const records::CourseTrack& track,
                                const records::LessonTrack& letters,
                                const records::CourseKeys& order,
                                records::TargetCpm target);
// The weights of the course's lines: the small letters, space, and its
// keys as counted; a key of them not yet at the target (still to judge,
// short of it, or held back), favoured MostWeight (64 times), as strongly as
// the text allows, since the rarer keys come only a few times a practice
// otherwise; a key under review (a letter too), MaxWeight times, as focus
// favours a weak key.
[[nodiscard]] text::CharWeights CourseWeights(const Course& course);
// The keys under review: the letters, then the course's, in order.
[[nodiscard]] records::CourseKeys ReviewedKeys(const Course& course);

}  // namespace coach
