// coach/lesson.hpp: lessons that bring the letters in one at a time, in
// the order of the learner's own sample.
//
// A lesson starts with the six letters the model writes most and space.
// Once every letter of the lesson has reached the target over its latest
// practices, the next practice brings the most frequent letter still out;
// the apostrophe and the period come with the last letter, when the lines
// become the model's own.  Nothing but the key file keeps a lesson: each of
// its practices is a line of the key file with its letters (mode "learn",
// field "set"), so the lesson is read back from that file alone, and goes on
// where it stopped (records/lesson_record).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "model/tables.hpp"
#include "practice/key_stats.hpp"
#include "records/lesson_record.hpp"
#include "text/letter_order.hpp"
#include "text/weighting.hpp"

namespace coach {

// The letters a lesson starts with: enough to make words of, few enough to
// find on the keyboard without looking.
inline constexpr std::size_t FirstLessonLetters = 6;

// The target a lesson has without --target (records::TargetCpm): 175
// characters a minute is 35 words a minute.
inline constexpr records::TargetCpm DefaultTargetCpm = 175;

// A letter reaches the target only with at most this many misses in 100
// hits as well: a learner who hammers keys is not timed on the wrong ones.
inline constexpr std::uint64_t MaxMissPercent = 3;
// A letter is judged once it has MinHitsToJudge timed hits, as a key's
// weakness is, and MinHitsToJudgeMisses hits in all: a miss rate is told in
// steps of 100 / hits percent, so that with fewer, one miss alone would
// fail a letter that is typed as well as the target asks.
inline constexpr std::uint64_t MinHitsToJudgeMisses = 100 / MaxMissPercent + 1;
// A letter is judged over its latest practices in the lesson that typed it:
// the last three, so that a learner who types every letter well sees the
// next one after a practice or two.  A letter that three practices bring
// too few times to judge (a rare one: a practice may bring an "x" once or
// not at all) is judged over as many more of them as bring enough.  Each
// of those brought it once at least, so the records::LessonMemory that the
// key file's track keeps always do.
inline constexpr std::size_t JudgedPractices = 3;
static_assert(records::LessonMemory >= MinHitsToJudgeMisses);

// The codes lines of the set may hold: its letters, space, and the
// apostrophe and the period when they are in.
[[nodiscard]] text::CodeSet LessonCodes(const records::LessonSet& set);

// The order the lesson's letters came and are to come in, as its lines
// told it: the set's letters, then those to come, then any other in
// alphabetical order.
[[nodiscard]] text::LetterOrder RecordedOrder(
    const records::LessonTrack& track);

// Where one letter stands against the target.
enum class Standing : std::uint8_t {
  TooFewHits,     // fewer than MinHitsToJudge timed hits to judge it by
  TooSlow,        // its mean time is over the target's
  TooManyMisses,  // fast enough, with more than MaxMissPercent misses
  Reached,
  // The lesson's lines cannot write it (a sample without it, or with it
  // only beside letters still to come): it holds the lesson back no more
  // than a letter that reached the target.
  Unwritten,
};
[[nodiscard]] Standing StandingOf(const practice::KeyTotals& counts,
                                  records::TargetCpm target);

// The lesson as it stands for the next practice.
struct Lesson {
  records::LessonSet set;  // the letters of the next practice
  // As records::LessonTrack's.
  std::array<std::uint32_t, text::LetterCount> cameAt{};
  // The newest letter, which the lines favour; 0 while the lesson has only
  // the letters it started with.
  model::CharCode newest = 0;
  // The letters to come, in the order they are to come, and the first of
  // them; 0 once every letter is in.
  records::LessonSet toCome;
  model::CharCode next = 0;
  // [code - 1], for the letters of the set: the counts it is judged by,
  // over how many practices, and its standing.
  std::array<practice::KeyTotals, text::LetterCount> judged{};
  std::array<std::uint8_t, text::LetterCount> judgedPractices{};
  std::array<Standing, text::LetterCount> standing{};
  // Every letter of the latest practice reached the target, so that the
  // newest letter came in after it.
  bool advanced = false;
};
// The lesson after the practices of track, at target, with letters coming
// in the order of order: the latest practice's letters (filled up to
// FirstLessonLetters from order), and the next letter of order when each of
// those reached the target in the latest practices that held it, or is
// none of written, the codes the lines of those letters can write.
[[nodiscard]] Lesson PlanLesson(const records::LessonTrack& track,
                                const text::LetterOrder& order,
                                records::TargetCpm target,
                                text::CodeSet written = text::EveryCode);
// The codes that lines made with table, prepared for m, can write: those of
// the steps with a share of their list, from the contexts a line can be in
// (all of them, unless table is restricted).
[[nodiscard]] text::CodeSet WrittenCodes(const model::MarkovModel& m,
                                         const text::ChoiceTable& table);
// The weights of a lesson's lines: base, with the newest letter at
// MaxWeight, until every letter is in and the last has reached the target.
[[nodiscard]] text::Weights LessonWeights(const Lesson& lesson,
                                          const text::Weights& base = {});

// What planning a lesson for a model came to.
enum class [[nodiscard]] LessonPlan : std::uint8_t{
    Ready,    // the lesson holds the letters of the next practice
    NoWayOn,  // no line can be made of the lesson's letters alone
    NoModel,  // no order of letters: no model, or no memory to find it
};
// Plans lesson for model m from the practices of track (none when it is
// nullptr), at target: its letters in the order of m's own text
// (text/letter_order), each judged by what the lines of the latest
// practice's letters can write, a letter they cannot write holding nothing
// back.  NoModel leaves lesson as it was.
LessonPlan PlanLessonFor(const model::MarkovModel& m,
                         const records::LessonTrack* track,
                         records::TargetCpm target, Lesson& lesson);
// Whether lines of lesson, as it was planned, can be made for model m:
// Ready or NoWayOn; NoModel without an order of letters.  Memory too short
// to tell is taken as Ready: the practice tells it.
LessonPlan CheckLessonFor(const model::MarkovModel& m, const Lesson& lesson);

}  // namespace coach
