// records/course_record.cpp: the course past the letters as the key file
// records it.
#include "records/course_record.hpp"

#include <algorithm>

#include "records/key_file.hpp"

namespace records {

namespace {

constexpr char Escape = '%';
constexpr std::string_view CapitalHex = "0123456789ABCDEF";
constexpr unsigned HexBase = 16;

// The value of a capital hex digit; nothing for any other character.
std::optional<unsigned> HexValue(char c) {
  const std::size_t at = CapitalHex.find(c);
  if (at == std::string_view::npos) return std::nullopt;
  return static_cast<unsigned>(at);
}

bool Escaped(char c) {
  // The characters that structure a key file line: left bare in a value, they would be read as the
  // end of an entry or of a name.
  return c == Escape || c == EntrySeparator || c == NameEnd;
}

}  // namespace

bool HoldsKey(const CourseKeys& keys, practice::KeyIndex key) {
  const auto in = std::span(keys.keys).first(keys.count);
  return std::find(in.begin(), in.end(), key) != in.end();
}

// Checks neither room nor duplicates: the caller asks HoldsKey first, which also bounds the count
// by the number of different keys.
void AddKey(CourseKeys& keys, practice::KeyIndex key) {
  keys.keys[keys.count] = key;
  ++keys.count;
}

// Relies on the order of KeyIndex: the small letters lie from FirstSmall up to FirstCapital, the
// course's keys from there on.
bool IsTrainedKey(practice::KeyIndex key) {
  return IsCourseKey(key) ||
         (key >= practice::FirstSmall && key < practice::FirstCapital);
}

bool IsCourseKey(practice::KeyIndex key) {
  return key >= practice::FirstCapital && key < practice::KeyCount &&
         key != practice::SpaceKey && key != practice::EnterKey;
}

// Keeps the order of the keys. A key takes one byte, or three when escaped: "A", "," and "-"
// become "A%2C-".
std::size_t CourseKeysText(const CourseKeys& keys,
                           std::span<char, CourseKeysTextSize> out) {
  std::size_t n = 0;
  for (const practice::KeyIndex key : std::span(keys.keys).first(keys.count)) {
    const auto c = static_cast<char>(practice::CharOfKey(key));
    if (!Escaped(c)) {
      out[n++] = c;
      continue;
    }
    const auto b = static_cast<unsigned char>(c);
    out[n++] = Escape;
    out[n++] = CapitalHex[b / HexBase];
    out[n++] = CapitalHex[b % HexBase];
  }
  return n;
}

std::optional<CourseKeys> CourseKeysOfText(std::string_view text,
                                           bool letters) {
  CourseKeys keys;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == Escape) {
      // The escape needs its two digits within the text; i is below the size here, so the
      // subtraction cannot wrap.
      if (text.size() - i < 3) return std::nullopt;
      const std::optional<unsigned> high = HexValue(text[i + 1]);
      const std::optional<unsigned> low = HexValue(text[i + 2]);
      if (!high || !low) return std::nullopt;
      c = static_cast<char>(*high * HexBase + *low);
      // "%41" is refused, for example, because "A" is written bare.
      if (!Escaped(c)) return std::nullopt;  // one way to write each
      // Passes the two digits; the loop's own step passes the "%".
      i += 2;
    } else if (Escaped(c)) {
      return std::nullopt;
    }
    const practice::KeyIndex key =
        practice::KeyIndexOf(static_cast<std::uint8_t>(c));
    // One key of the wrong kind or named twice refuses the whole text. An empty text never gets
    // here and gives an empty set.
    if (!(letters ? IsTrainedKey(key) : IsCourseKey(key)) ||
        HoldsKey(keys, key)) {
      return std::nullopt;
    }
    AddKey(keys, key);
  }
  return keys;
}

// The order of the steps matters: newcomers are found and learned keys marked against the keys of
// earlier practices, so track.keys, practices and lastMinute change last.
void TrackCourse(
    CourseTrack& track, std::uint32_t minute, const CourseKeys& keys,
    const CourseKeys& ahead, const CourseKeys& held, const CourseKeys& review,
    std::span<const practice::KeyTotals, practice::KeyCount> counts) {
  const auto in = std::span(keys.keys).first(keys.count);
  // Asked before the loop below stamps cameAt, after which a newcomer would no longer look new.
  const bool cameIn = std::any_of(in.begin(), in.end(), [&](auto key) {
    return track.cameAt[key] == 0 && !HoldsKey(track.keys, key);
  });
  // A newcomer is dated by the practice before the one that first held it; the first practice has
  // none and uses its own minute. A key first held in the fifth practice gets cameAfter 4 and the
  // minute of the fourth.
  const std::uint32_t at = track.practices == 0 ? minute : track.lastMinute;
  for (const practice::KeyIndex key : in) {
    if (HoldsKey(track.keys, key) || track.cameAt[key] != 0) continue;
    track.cameAt[key] = at;
    track.cameAfter[key] = track.practices;
  }
  // A key came in: those before it that were not held back had reached
  // the target.
  if (cameIn && track.practices > 0) {
    // track.keys still holds the earlier set here, so the newcomers themselves are not marked. A
    // mark once set stays, even if the key is held back later.
    for (const practice::KeyIndex key :
         std::span(track.keys.keys).first(track.keys.count)) {
      if (!HoldsKey(held, key)) track.learned[key] = true;
    }
  }
  // Cleared for each practice, unlike learned: only the latest review counts.
  track.inReview.fill(false);
  for (const practice::KeyIndex key :
       std::span(review.keys).first(review.count)) {
    track.inReview[key] = true;
  }
  for (std::size_t key = 1; key < practice::KeyCount; ++key) {
    if (counts[key].hits == 0 && counts[key].misses == 0) continue;
    LetterTrack& t = track.tracks[key];
    // A ring of LessonMemory slots: once they are full, the oldest counts are overwritten. A
    // practice that did not type the key uses no slot.
    t.latest[t.practices % LessonMemory] = counts[key];
    ++t.practices;
  }
  // A practice with fewer keys leaves the larger set in place; one with as many replaces it, so
  // that ahead stays the latest.
  if (keys.count >= track.keys.count) {
    track.keys = keys;
    track.ahead = ahead;
  }
  ++track.practices;
  track.lastMinute = minute;
}

}  // namespace records
