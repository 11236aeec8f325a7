// coach/lesson.cpp: lessons that bring the letters in one at a time.
#include "coach/lesson.hpp"

#include <algorithm>

#include "console/time_units.hpp"

namespace coach {

namespace {

using console::MsPerMinute;
using records::AddLetter;
using records::HoldsLetter;
using records::LessonMemory;
using records::LessonSet;
using records::LessonTrack;
using records::LetterSlot;
using records::LetterTrack;
using records::TargetCpm;

constexpr std::uint64_t Percent = 100;

bool Judged(const practice::KeyTotals& counts) {
  return practice::TimedHits(counts) >= practice::MinHitsToJudge &&
         counts.hits >= MinHitsToJudgeMisses;
}

}  // namespace

text::CodeSet LessonCodes(const LessonSet& set) {
  text::CodeSet codes = text::CodeBit(model::SpaceCode);
  for (const model::CharCode letter : std::span(set.letters).first(set.count)) {
    codes |= text::CodeBit(letter);
  }
  if (set.punctuation) {
    codes |=
        text::CodeBit(model::ApostropheCode) | text::CodeBit(model::PeriodCode);
  }
  return codes;
}

text::LetterOrder RecordedOrder(const LessonTrack& track) {
  LessonSet order;
  const auto add = [&order](const LessonSet& letters) {
    for (const model::CharCode c :
         std::span(letters.letters).first(letters.count)) {
      if (!HoldsLetter(order, c)) AddLetter(order, c);
    }
  };
  add(track.latest.set);
  add(track.latest.next);
  for (model::CharCode c = model::LetterACode; order.count < text::LetterCount;
       ++c) {
    if (!HoldsLetter(order, c)) AddLetter(order, c);
  }
  return order.letters;
}

Standing StandingOf(const practice::KeyTotals& counts, TargetCpm target) {
  const std::uint64_t timed = practice::TimedHits(counts);
  if (!Judged(counts)) return Standing::TooFewHits;
  // mean = ms / timed <= 60000 / target, without a division.
  if (counts.ms * target > MsPerMinute * timed) return Standing::TooSlow;
  if (counts.misses * Percent > MaxMissPercent * counts.hits) {
    return Standing::TooManyMisses;
  }
  return Standing::Reached;
}

Lesson PlanLesson(const LessonTrack& track, const text::LetterOrder& order,
                  TargetCpm target, text::CodeSet written) {
  Lesson lesson;
  lesson.set = track.latest.set;
  lesson.cameAt = track.cameAt;
  bool allReached = track.practices > 0;
  for (const model::CharCode letter :
       std::span(lesson.set.letters).first(lesson.set.count)) {
    const std::size_t i = LetterSlot(letter);
    const LetterTrack& t = track.letters[i];
    practice::KeyTotals& judged = lesson.judged[i];
    std::uint8_t practices = 0;
    // Its latest practices, the newest first.
    const std::uint64_t kept =
        std::min<std::uint64_t>(t.practices, LessonMemory);
    for (std::uint64_t back = 0; back < kept; ++back) {
      AddCounts(judged, t.latest[(t.practices - 1 - back) % LessonMemory]);
      ++practices;
      if (practices >= JudgedPractices && Judged(judged)) break;
    }
    lesson.judgedPractices[i] = practices;
    lesson.standing[i] = text::InSet(written, letter)
                             ? StandingOf(judged, target)
                             : Standing::Unwritten;
    allReached = allReached && (lesson.standing[i] == Standing::Reached ||
                                lesson.standing[i] == Standing::Unwritten);
  }
  const auto firstOut = [&] {
    const auto it = std::find_if(
        order.begin(), order.end(),
        [&](model::CharCode c) { return !HoldsLetter(lesson.set, c); });
    return it == order.end() ? model::NoCode : *it;
  };
  const bool started = lesson.set.count >= FirstLessonLetters;
  while (lesson.set.count < FirstLessonLetters)
    AddLetter(lesson.set, firstOut());
  if (started && allReached && lesson.set.count < text::LetterCount) {
    const model::CharCode letter = firstOut();
    AddLetter(lesson.set, letter);
    lesson.cameAt[LetterSlot(letter)] = track.lastMinute;
    lesson.advanced = true;
  }
  if (lesson.set.count > FirstLessonLetters) {
    lesson.newest = lesson.set.letters[lesson.set.count - 1];
  }
  for (const model::CharCode c : order) {
    if (!HoldsLetter(lesson.set, c)) AddLetter(lesson.toCome, c);
  }
  lesson.next = lesson.toCome.count > 0 ? lesson.toCome.letters[0] : 0;
  return lesson;
}

text::CodeSet WrittenCodes(const model::MarkovModel& m,
                           const text::ChoiceTable& table) {
  const std::span<const model::NodeRecord> contexts =
      model::NodeTable(m, model::ContextLevel);
  const std::span<const model::NodeRecord> successors =
      model::NodeTable(m, model::Levels);
  text::CodeSet written = 0;
  for (model::RecordIndex k = 1; k <= m.nodeCount[model::ContextLevel]; ++k) {
    if (table.restricted && !table.usable[k]) continue;
    std::uint16_t before = 0;  // the threshold of the step before
    for (model::RecordIndex r = contexts[k].link; r != 0;
         r = successors[r].sibling) {
      if (table.below[r] > before) written |= text::CodeBit(successors[r].code);
      before = table.below[r];
    }
  }
  return written;
}

text::Weights LessonWeights(const Lesson& lesson, const text::Weights& base) {
  text::Weights weights = base;
  // Once every letter is in and the last has reached the target, the
  // lesson is done: its lines are the model's own.
  const bool done =
      lesson.set.count == text::LetterCount && lesson.newest != model::NoCode &&
      lesson.standing[LetterSlot(lesson.newest)] == Standing::Reached;
  if (lesson.newest != model::NoCode && !done) {
    weights.ofCode[lesson.newest] = text::MaxWeight;
  }
  return weights;
}

}  // namespace coach
