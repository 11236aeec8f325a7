// coach/line_choice.cpp: the choice of a session's lines.
#include "coach/line_choice.hpp"

#include <span>
#include <utility>

namespace coach {

namespace {

// Prepares a table for m by weights and set into choice.  False, with
// choice as it was, when memory is short or the table cannot be prepared
// (text::PrepareChoice).
bool PrepareTable(const model::MarkovModel& m, const text::Weights& weights,
                  text::CodeSet set, LineChoice& choice) {
  // Both blocks are taken before choice is touched. The scratch block is needed only while the
  // table is prepared, so it goes at return, while the table lives on in choice.
  auto table = console::TakeZeroed<text::ChoiceTable>();
  const auto scratch = console::TakeZeroed<text::ChoiceScratch>();
  // The null tests must come first: the short circuit keeps PrepareChoice from dereferencing a
  // block that was not taken.
  if (table.value == nullptr || scratch.value == nullptr ||
      text::PrepareChoice(m, weights, set, *scratch.value, *table.value) !=
          text::ChoiceStatus::Ready) {
    return false;
  }
  choice.table = std::move(table);
  return true;
}

// The focus characters of f into choice.
void TakeFocusKeys(const Focus& f, LineChoice& choice) {
  // Appends at focusKeyCount without resetting it, so choice must come in with no focus keys, and
  // codeCount must fit the MaxFocusKeys slots.
  for (const model::CharCode code : std::span(f.codes).first(f.codeCount)) {
    choice.focusKeys[choice.focusKeyCount++] = KeyOfCode(code);
  }
}

}  // namespace

ChoiceStatus ChooseLines(const model::MarkovModel& m, const Coaching& coaching,
                         LineChoice& choice) {
  const Focus* favoured = coaching.favoured;
  if (const Lesson* lesson = coaching.lesson) {
    // Runs before any other field is written, so that a failure leaves choice untouched. A
    // favoured focus does not compete with the lesson: its weights feed the lesson's, and default
    // weights stand in without one.
    if (!PrepareTable(
            m,
            LessonWeights(*lesson, favoured != nullptr ? favoured->weights
                                                       : text::Weights{}),
            LessonCodes(lesson->set), choice)) {
      return ChoiceStatus::OutOfMemory;
    }
    choice.mode = records::LearnMode;
    if (favoured != nullptr) TakeFocusKeys(*favoured, choice);
    choice.setLength = LessonSetText(lesson->set, choice.set);
    choice.nextLength = LessonSetText(lesson->toCome, choice.next);
    choice.target = coaching.target;
    return ChoiceStatus::Made;
  }
  // A failure here is not reported: mode and focusKeys are set only once the table is ready, so a
  // fresh choice still says NormalMode and the key line matches the lines really drawn.
  if (favoured != nullptr &&
      PrepareTable(m, favoured->weights, text::EveryCode, choice)) {
    choice.mode = records::FocusMode;
    TakeFocusKeys(*favoured, choice);
  }
  return ChoiceStatus::Made;
}

void ChooseKeyLines(const Lesson* lesson, const Course* course,
                    records::TargetCpm target, LineChoice& choice) {
  choice.wholeKeyboard = true;
  choice.mode = records::AllKeysMode;
  // Lesson and course are needed together; with either one null the choice stays at AllKeysMode,
  // with kept false and no course fields.
  if (lesson == nullptr || course == nullptr) return;
  choice.mode = records::LearnMode;
  choice.kept = true;
  choice.keyWeights = CourseWeights(*course);
  choice.setLength = LessonSetText(lesson->set, choice.set);
  choice.nextLength = 0;
  choice.target = target;
  choice.keysLength = records::CourseKeysText(course->keys, choice.keys);
  choice.aheadLength = records::CourseKeysText(course->toCome, choice.ahead);
  // Narrows the course's keys to those flagged in course->held, which is indexed by key; a flagged
  // key outside course->keys is not listed.
  records::CourseKeys held;
  for (const practice::KeyIndex key :
       std::span(course->keys.keys).first(course->keys.count)) {
    if (course->held[key]) records::AddKey(held, key);
  }
  choice.heldLength = records::CourseKeysText(held, choice.held);
  choice.reviewLength =
      records::CourseKeysText(ReviewedKeys(*course), choice.review);
}

std::uint16_t DrawLine(const model::MarkovModel& m, const LineChoice& choice,
                       model::ContextWindow& window, text::SentenceFlags& flags,
                       text::RandomState& random, console::Text& line) {
  // An empty table is the sole mark of the model's own choice; mode plays no part in how a line is
  // drawn.
  if (choice.table.value == nullptr) {
    return text::GenerateLine(m, window, flags, random, line);
  }
  return text::GenerateLine(m, *choice.table.value, window, flags, random,
                            line);
}

// The views take their extent from the stored lengths, so a field never filled comes out empty.
// choice must outlive the result and stay unchanged while it is used.
records::KeyLineMode KeyLineModeOf(const LineChoice& choice) {
  return {.name = choice.mode,
          .focus = std::span(choice.focusKeys).first(choice.focusKeyCount),
          .set = {choice.set.data(), choice.setLength},
          .next = {choice.next.data(), choice.nextLength},
          .target = choice.target,
          .keys = {choice.keys.data(), choice.keysLength},
          .ahead = {choice.ahead.data(), choice.aheadLength},
          .held = {choice.held.data(), choice.heldLength},
          .review = {choice.review.data(), choice.reviewLength}};
}

}  // namespace coach
