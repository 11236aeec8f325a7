// records/course_record.hpp: the course past the letters as the key file
// records it: the keys a practice's lines held beyond the letters, those
// held back, and the track of the course's practices read back.
//
// A practice of the course is a lesson's practice (mode "learn", its set
// every letter) with the fields "keys" and "held" (records/key_file.hpp):
// the course is read back from the key file alone, as the lesson is.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "practice/key_stats.hpp"
#include "records/lesson_record.hpp"

namespace records {

// Keys of the course (and, under review, the small letters too: at most
// CourseKeyRoom; records::MaxCourseKeys at most: the capitals, the
// apostrophe and the period, the digits and every other symbol), in the order
// they came in, each by its KeyIndex.
struct CourseKeys {
  std::array<practice::KeyIndex, MaxCourseKeys + 26> keys{};
  std::uint8_t count = 0;
};
[[nodiscard]] bool HoldsKey(const CourseKeys& keys, practice::KeyIndex key);
void AddKey(CourseKeys& keys, practice::KeyIndex key);
// Whether key is one of the course's (none of the small letters, space,
// Enter or the line's start); the same or a small letter.
[[nodiscard]] bool IsCourseKey(practice::KeyIndex key);
[[nodiscard]] bool IsTrainedKey(practice::KeyIndex key);

// The value of a field of keys: each by its character, with "%", "," and
// "=" as "%" and two capital hex digits ("A-%2C"); at most
// CourseKeysTextSize bytes into out.  Returns the length.
inline constexpr std::size_t CourseKeysTextSize = MaxReviewKeysSize;
[[nodiscard]] std::size_t CourseKeysText(
    const CourseKeys& keys, std::span<char, CourseKeysTextSize> out);
// The keys a field value names, each at most once, perhaps none, small
// letters among them only when letters; nothing for any other text.
[[nodiscard]] std::optional<CourseKeys> CourseKeysOfText(std::string_view text,
                                                         bool letters = false);

// The course's practices read from the key file, in its order.
struct CourseTrack {
  std::uint64_t practices = 0;
  CourseKeys keys;   // the most the course's lines held, the latest of those
  CourseKeys ahead;  // the keys to come, as that line told them
  // [key]: the course's practices before the one that first held it
  // (0 for one that never came), and the minute it came in at.
  std::array<std::uint64_t, practice::KeyCount> cameAfter{};
  std::array<std::uint32_t, practice::KeyCount> cameAt{};
  // [key]: it reached the target once: the course brought a key in after
  // it while it was not held back.
  std::array<bool, practice::KeyCount> learned{};
  // [key]: the latest practice's lines had it under review.
  std::array<bool, practice::KeyCount> inReview{};
  std::uint32_t lastMinute = 0;
  // [key]: its counts in the latest practices of the course that typed it.
  std::array<LetterTrack, practice::KeyCount> tracks{};
};
// Adds a practice of the course, finished at minute, whose lines held
// keys (with ahead to come), held back held and reviewed review, with the
// counts of every key ([key]).
void TrackCourse(
    CourseTrack& track, std::uint32_t minute, const CourseKeys& keys,
    const CourseKeys& ahead, const CourseKeys& held, const CourseKeys& review,
    std::span<const practice::KeyTotals, practice::KeyCount> counts);

}  // namespace records
