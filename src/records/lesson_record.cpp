// records/lesson_record.cpp: a lesson's practices as the key file records
// them.
#include "records/lesson_record.hpp"

#include <algorithm>

namespace records {

namespace {

constexpr std::string_view Punctuation = "'.";

}  // namespace

bool HoldsLetter(const LessonSet& set, model::CharCode letter) {
  const auto letters = std::span(set.letters).first(set.count);
  return std::find(letters.begin(), letters.end(), letter) != letters.end();
}

void AddLetter(LessonSet& set, model::CharCode letter) {
  set.letters[set.count] = letter;
  ++set.count;
  // The last letter brings the rest of the keys of the model's text.
  if (set.count == text::LetterCount) set.punctuation = true;
}

std::optional<TargetCpm> TargetOfText(std::string_view text) {
  constexpr std::size_t MaxDigits = 3;
  if (text.empty() || text.size() > MaxDigits || text[0] == '0') {
    return std::nullopt;
  }
  unsigned value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  if (value < MinTargetCpm || value > MaxTargetCpm) return std::nullopt;
  return static_cast<TargetCpm>(value);
}

std::size_t LessonSetText(const LessonSet& set,
                          std::span<char, LessonSetTextSize> out) {
  std::size_t length = 0;
  for (const model::CharCode letter : std::span(set.letters).first(set.count)) {
    out[length++] = model::CodeToChar(letter);
  }
  if (set.punctuation) {
    for (const char c : Punctuation) out[length++] = c;
  }
  return length;
}

std::optional<LessonSet> LettersOfText(std::string_view text) {
  LessonSet set;
  if (text.size() > text::LetterCount) return std::nullopt;
  for (const char c : text) {
    if (c < 'a' || c > 'z') return std::nullopt;
    const auto letter =
        static_cast<model::CharCode>(model::LetterACode + (c - 'a'));
    if (HoldsLetter(set, letter)) return std::nullopt;
    set.letters[set.count] = letter;
    ++set.count;
  }
  return set;
}

std::optional<LessonSet> LessonSetOfText(std::string_view text) {
  const bool punctuation = text.ends_with(Punctuation);
  if (punctuation) text.remove_suffix(Punctuation.size());
  std::optional<LessonSet> set = LettersOfText(text);
  if (!set || set->count == 0) return std::nullopt;
  // All the letters bring the punctuation, as AddLetter adds it: a set of
  // them without it (an editor's, a cut one) is not finished without it.
  set->punctuation = punctuation || set->count == text::LetterCount;
  return set;
}

void TrackLesson(
    LessonTrack& track, std::uint32_t minute, const LessonLine& line,
    const std::array<practice::KeyTotals, text::LetterCount>& counts) {
  // A letter new to this practice came in after the one before it.
  if (track.practices == 0) track.firstMinute = minute;
  const std::uint32_t cameAt = track.practices == 0 ? minute : track.lastMinute;
  const LessonSet& set = line.set;
  for (const model::CharCode letter : std::span(set.letters).first(set.count)) {
    std::uint32_t& at = track.cameAt[LetterSlot(letter)];
    if (at == 0) at = cameAt;
  }
  for (std::size_t i = 0; i < text::LetterCount; ++i) {
    if (counts[i].hits == 0 && counts[i].misses == 0) continue;
    LetterTrack& letter = track.letters[i];
    letter.latest[letter.practices % LessonMemory] = counts[i];
    ++letter.practices;
  }
  if (set.count >= track.latest.set.count) track.latest = line;
  ++track.practices;
  track.lastMinute = minute;
}

}  // namespace records
