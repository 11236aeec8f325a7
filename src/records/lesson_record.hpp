// records/lesson_record.hpp: a lesson as the key file records it: the
// letters, the letters to come and the target of a lesson's practice, as
// the fields of its line, and the track of a lesson's practices read back.
//
// Nothing but the key file keeps a lesson (coach/lesson plans it): each of
// its practices is a line with mode "learn" and the fields "set", "next"
// and "target" (records/key_file.hpp), so that the lesson is read back
// from that file alone.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "model/tables.hpp"
#include "practice/key_stats.hpp"
#include "records/key_file.hpp"
#include "text/letter_order.hpp"

namespace records {

// The target is a speed in characters a minute; a letter reaches it when its
// mean time is at most 60000 / target ms.  Below 60 (a key a second) a
// learner passes by looking for each key; above 900 (67 ms a key, 180 words
// a minute) lies the noise of the intervals themselves, past the fastest
// typists' steady speeds.
using TargetCpm = std::uint16_t;
inline constexpr TargetCpm MinTargetCpm = 60;
inline constexpr TargetCpm MaxTargetCpm = 900;
static_assert(MaxTargetCpm <= MaxTargetValue);
// The target of a field's or a command line's text: digits alone, no sign,
// blank or leading zero, within MinTargetCpm..MaxTargetCpm; nothing for any
// other.
[[nodiscard]] std::optional<TargetCpm> TargetOfText(std::string_view text);

// The letters of a lesson, in the order they came in.
struct LessonSet {
  std::array<model::CharCode, text::LetterCount> letters{};  // [0..count)
  std::uint8_t count = 0;
  bool punctuation = false;  // the apostrophe and the period are in
};
// Whether set holds letter; letter added to set (the last letter brings
// the punctuation with it).  The slot of a letter in tables of the letters.
[[nodiscard]] bool HoldsLetter(const LessonSet& set, model::CharCode letter);
void AddLetter(LessonSet& set, model::CharCode letter);
[[nodiscard]] constexpr std::size_t LetterSlot(model::CharCode letter) {
  return static_cast<std::size_t>(letter - model::LetterACode);
}
// The set's field value: its letters, then "'." when punctuation is in;
// at most LessonSetTextSize bytes into out.  Returns the length.  The
// letters to come are written by it too.
inline constexpr std::size_t LessonSetTextSize = MaxSetSize;
[[nodiscard]] std::size_t LessonSetText(const LessonSet& set,
                                        std::span<char, LessonSetTextSize> out);
// The set a field value names: small letters, each at most once, at least
// one, then "'." or nothing; nothing for any other text.
[[nodiscard]] std::optional<LessonSet> LessonSetOfText(std::string_view text);
// The letters to come that a field value names: small letters, each at
// most once, perhaps none; nothing for any other text.
[[nodiscard]] std::optional<LessonSet> LettersOfText(std::string_view text);

// What the line of a lesson's practice tells of it.
struct LessonLine {
  LessonSet set;
  LessonSet next;        // the letters to come, in order
  TargetCpm target = 0;  // 0: none told
};

// The latest practices of a letter kept: enough for any letter to be
// judged over them (coach/lesson).
inline constexpr std::size_t LessonMemory = 64;

// One letter's counts in the latest practices of a lesson that typed it.
struct LetterTrack {
  std::uint64_t practices = 0;  // that typed it
  // The latest LessonMemory: slot (practices - 1) % LessonMemory is the
  // latest.
  std::array<practice::KeyTotals, LessonMemory> latest{};
};

// The lesson's practices read from the key file, in its order.
struct LessonTrack {
  std::uint64_t practices = 0;
  // The lesson's line with the most letters, the latest of those: a
  // practice made meanwhile with fewer (by a second program, or while the
  // key file could not be read) takes none back.
  LessonLine latest;
  std::uint32_t firstMinute = 0;  // the first practice's (records/calendar)
  std::uint32_t lastMinute = 0;   // the latest practice's
  // [code - 1]: when each letter came in, as a minute of the calendar: the
  // time of the practice after which it came (of the lesson's first
  // practice for those it started with); 0 for one that never came.
  std::array<std::uint32_t, text::LetterCount> cameAt{};
  std::array<LetterTrack, text::LetterCount> letters{};  // [code - 1]
};
// Adds a practice of the lesson, finished at minute, with what its line
// tells and the counts of the small letters ([code - 1]).
void TrackLesson(
    LessonTrack& track, std::uint32_t minute, const LessonLine& line,
    const std::array<practice::KeyTotals, text::LetterCount>& counts);

}  // namespace records
