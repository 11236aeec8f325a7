// coach/lesson.hpp: lessons that bring the letters in one at a time, in
// the order of the learner's own sample.
//
// A lesson starts with the six letters the model writes most and space.
// Once every letter of the lesson has reached the target over its latest
// practices, as the evidence says (practice/evidence), or is held, the next
// practice brings the most frequent letter still out;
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
// Each figure is judged by its bounds at the confidence of
// practice/evidence, each against the target's limit and a limit beyond
// which it is bad: a letter is under the target while its figure is not
// surely over the limit and is surely under the bad one, over it once it
// is surely over the limit, and still to judge between the two.  A miss
// rate is bad at twice the limit; a mean time a quarter above the
// target's, the keys view's slow mark.  So a letter typed at the target
// with 1 miss in 100 is under it after a practice or two nearly always,
// and one at twice the limit nearly never.
inline constexpr double BadMissesAt = 2.0;
inline constexpr double BadTimeAt = 1.25;
// A letter of few hits is judged with the evidence of the lesson's other
// letters as well: its own hits and misses, and PriorHits more hits at the
// miss rate of all the letters judged, so that a rare letter typed as
// well as the rest is judged after a few of its own, and one of many hits
// by those alone.
inline constexpr double PriorHits = 40;
// A letter is judged over its latest practices in the lesson that typed it:
// the last three, and as many more, newest first, as it takes to judge it
// (a rare one: a practice may bring an "x" once or not at all), up to the
// records::LessonMemory that the key file's track keeps.
inline constexpr std::size_t JudgedPractices = 3;
// A letter not at the target after this many practices that typed it no
// longer holds the next letter back: it is held, the lines favour it until
// it reaches the target, and the lesson goes on.  No letter is ever taken
// out again.
inline constexpr std::uint64_t HoldPractices = 4;
// Letters come in one at a time; two, when the newest that came in
// reached the target in the first practice that typed it, so that a
// typist who types every letter well at once is not held to a letter a
// practice.
inline constexpr std::size_t FastStep = 2;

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
  TooFewHits,     // the evidence does not tell yet: too few hits
  TooSlow,        // its mean time is surely over the target's
  TooManyMisses,  // its miss rate is surely over MaxMissPercent
  Reached,        // both are surely short of their bad limits
  // The lesson's lines cannot write it (a sample without it, or with it
  // only beside letters still to come): it holds the lesson back no more
  // than a letter that reached the target.
  Unwritten,
};
// The standing of a letter's counts at target, with the lesson's miss rate
// priorRate (for PriorHits more hits); the same against a limit of mean
// time in ms.
[[nodiscard]] Standing StandingOf(const practice::KeyTotals& counts,
                                  records::TargetCpm target, double priorRate);
[[nodiscard]] Standing StandingAt(const practice::KeyTotals& counts,
                                  double limitMs, double priorRate);
// The mean time in ms that target allows.
[[nodiscard]] double TargetMs(records::TargetCpm target);
// The standing of a key's latest practices in t, its newest first: the
// last JudgedPractices, and as many more as it takes to tell; their
// counts into judged and how many they were into practices.
[[nodiscard]] Standing JudgeLatest(const records::LetterTrack& t,
                                   double limitMs, double priorRate,
                                   practice::KeyTotals& judged,
                                   std::uint8_t& practices);
// The counts of the latest n practices of t (fewer when it has fewer),
// added to all.
void AddLatest(const records::LetterTrack& t, practice::KeyTotals& all,
               std::uint64_t n = JudgedPractices);
// Whether a key of standing s, held or not, lets the next key in.
[[nodiscard]] bool LetsNextIn(Standing s, bool held);

// The lesson as it stands for the next practice.
struct Lesson {
  records::LessonSet set;  // the letters of the next practice
  // As records::LessonTrack's.
  std::array<std::uint32_t, text::LetterCount> cameAt{};
  // The newest letter; 0 while the lesson has only the letters it started
  // with.
  model::CharCode newest = 0;
  // The letters to come, in the order they are to come, and the first of
  // them; 0 once every letter is in.
  records::LessonSet toCome;
  model::CharCode next = 0;
  // [code - 1], for the letters of the set: the counts it is judged by,
  // over how many practices, its standing, and whether it is held (not at
  // the target after HoldPractices practices that typed it).
  std::array<practice::KeyTotals, text::LetterCount> judged{};
  std::array<std::uint8_t, text::LetterCount> judgedPractices{};
  std::array<Standing, text::LetterCount> standing{};
  std::array<bool, text::LetterCount> held{};
  // The miss rate of the letters judged, their prior.
  double missRate = 0;
  // The letters that came in after the latest practice: the set's last
  // cameIn (0, 1 or FastStep).
  std::uint8_t cameIn = 0;
  bool advanced = false;  // cameIn > 0
  // Every letter is in and at the target: the lines are the model's own.
  bool done = false;
};
// The lesson after the practices of track, at target, with letters coming
// in the order of order: the latest practice's letters (filled up to
// FirstLessonLetters from order), and the next letter of order (or the
// next FastStep) when each of those reached the target in the latest
// practices that held it, is held, or is none of written, the codes the
// lines of those letters can write.
[[nodiscard]] Lesson PlanLesson(const records::LessonTrack& track,
                                const text::LetterOrder& order,
                                records::TargetCpm target,
                                text::CodeSet written = text::EveryCode);
// The codes that lines made with table, prepared for m, can write: those of
// the steps with a share of their list, from the contexts a line can be in
// (all of them, unless table is restricted).
[[nodiscard]] text::CodeSet WrittenCodes(const model::MarkovModel& m,
                                         const text::ChoiceTable& table);
// The weights of a lesson's lines: base, with each letter that came in
// after the first ones favoured until it reaches the target, and each
// held letter, until the lesson is done: one still to judge at
// MostWeight, as strongly as the text allows, so that it is judged soon;
// one judged short of the target at MaxWeight.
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
