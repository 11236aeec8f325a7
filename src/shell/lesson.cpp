// shell/lesson.cpp: the lesson of a run with --learn.
#include "shell/lesson.hpp"

#include <algorithm>
#include <span>
#include <utility>

#include "console/dialogue.hpp"
#include "console/messages.hpp"
#include "console/real_math.hpp"
#include "console/screen.hpp"
#include "console/time_units.hpp"
#include "records/key_file.hpp"

namespace shell {

namespace {

namespace msg = console::msg;

// The letters a line of the menu tells, each as two blanks, the letter, a
// blank and its standing (at most 5 columns): 72 columns.
constexpr std::size_t CellsPerLine = 8;
constexpr std::uint64_t TenthsOfPercent = 1000;
constexpr std::uint64_t TenthsPerUnit = 10;

// Where one key stands, by counts t: reached, its mean time or its miss
// rate (to a tenth of a percent, rounded up, so that one over the target's
// never looks like it) over the target's, or too few hits.
void ShowStanding(coach::Standing standing, const practice::KeyTotals& t) {
  using namespace console;
  switch (standing) {
  case coach::Standing::Reached: WriteText(msg::LessonReached); break;
  case coach::Standing::TooFewHits: WriteText(msg::LessonFewHits); break;
  case coach::Standing::Unwritten: WriteText(msg::LessonUnwritten); break;
  case coach::Standing::TooSlow:
    // Rounded up, so that a time over the target's never looks under it.
    WriteNumber(static_cast<std::int32_t>(
                    console::RoundedUpWhole(practice::MeanMs(t).value_or(0))),
                0);
    WriteText(std::string_view("ms"));
    break;
  case coach::Standing::TooManyMisses: {
    const std::uint64_t tenths =
        (t.misses * TenthsOfPercent + t.hits - 1) / t.hits;
    WriteNumber(static_cast<std::int32_t>(tenths / TenthsPerUnit), 0);
    WriteChar('.');
    WriteNumber(static_cast<std::int32_t>(tenths % TenthsPerUnit), 0);
    WriteChar('%');
    break;
  }
  }
}
void ShowStanding(const coach::Lesson& lesson, model::CharCode letter) {
  const std::size_t i = static_cast<std::size_t>(letter - model::LetterACode);
  ShowStanding(lesson.standing[i], lesson.judged[i]);
}

// The target's line: its speed, the time of a key and the misses it allows.
void ShowTargetLine(records::TargetCpm target) {
  using namespace console;
  WriteText(msg::LessonTargetLead);
  WriteNumber(target, 0);
  WriteText(msg::SpeedUnit);
  WriteText(msg::LessonTargetMsLead);
  WriteNumber(
      static_cast<std::int32_t>((console::MsPerMinute + target / 2u) / target),
      0);
  WriteText(msg::LessonMissLead);
  WriteNumber(static_cast<std::int32_t>(coach::MaxMissPercent), 0);
  WriteLine(msg::LessonMissTail);
}

// A multiple to a tenth: "2.0".
void WriteTenths(double x) {
  const auto tenths = static_cast<std::int32_t>(x * TenthsPerUnit + 0.5);
  console::WriteNumber(tenths / static_cast<std::int32_t>(TenthsPerUnit), 0);
  console::WriteChar('.');
  console::WriteNumber(tenths % static_cast<std::int32_t>(TenthsPerUnit), 0);
}

// lead, then each of keys for which pick is true, apart by blanks, on a
// line; nothing when pick is true for none.
template <typename Pick>
void ShowKeysLine(console::DialogueText lead,
                  std::span<const practice::KeyIndex> keys, Pick pick) {
  using namespace console;
  if (std::none_of(keys.begin(), keys.end(), pick)) return;
  WriteText(lead);
  bool first = true;
  for (const practice::KeyIndex k : keys) {
    if (!pick(k)) continue;
    if (!std::exchange(first, false)) WriteChar(' ');
    WriteChar(static_cast<char>(practice::CharOfKey(k)));
  }
  WriteNewLine();
}

// The course's lines: its keys past the letters and the next, the target
// and the other keys' rule, where each of its keys stands, those held
// back and under review, the keys that came in, and about how far the
// next is.
void ShowCourseLines(const LessonState& state) {
  using namespace console;
  const coach::Course& course = state.course;
  const auto keys = std::span(course.keys.keys).first(course.keys.count);
  for (const model::CharCode c :
       std::span(state.lesson.set.letters).first(state.lesson.set.count)) {
    WriteChar(model::CodeToChar(c));
  }
  WriteChar(' ');
  for (const practice::KeyIndex k : keys) {
    WriteChar(static_cast<char>(practice::CharOfKey(k)));
  }
  if (course.next != 0) {
    WriteText(msg::LessonNextLead);
    WriteChar(static_cast<char>(practice::CharOfKey(course.next)));
  }
  WriteNewLine();
  ShowTargetLine(state.target);
  WriteText(msg::CourseRuleLead);
  WriteNumber(
      static_cast<std::int32_t>(
          course.medianMs.value_or(coach::TargetMs(state.target)) + 0.5),
      0);
  WriteText(msg::CourseRuleMid);
  WriteTenths(coach::FirstKeyFactor);
  WriteChar('-');
  WriteTenths(coach::LastKeyFactor);
  WriteLine(msg::CourseRuleTail);
  for (std::size_t n = 0; n < keys.size(); ++n) {
    WriteText(std::string_view("  "));
    WriteChar(static_cast<char>(practice::CharOfKey(keys[n])));
    WriteChar(' ');
    ShowStanding(course.standing[keys[n]], course.judged[keys[n]]);
    if ((n + 1) % CellsPerLine == 0 || n + 1 == keys.size()) WriteNewLine();
  }
  std::array<practice::KeyIndex, practice::KeyCount> all{};
  std::size_t count = 0;
  for (practice::KeyIndex k = practice::FirstSmall; k < practice::FirstCapital;
       ++k) {
    all[count++] = k;
  }
  for (const practice::KeyIndex k : keys) all[count++] = k;
  const auto every = std::span(all).first(count);
  if (std::any_of(keys.begin(), keys.end(),
                  [&](practice::KeyIndex k) { return course.held[k]; })) {
    WriteText(msg::LessonHeldLead);
    WriteNumber(static_cast<std::int32_t>(coach::HoldPractices), 0);
    ShowKeysLine(msg::LessonHeldTail, keys,
                 [&](practice::KeyIndex k) { return course.held[k]; });
  }
  ShowKeysLine(msg::CourseReview, every,
               [&](practice::KeyIndex k) { return course.review[k]; });
  ShowKeysLine(msg::CourseNewKey, keys.last(course.cameIn),
               [](practice::KeyIndex) { return true; });
  if (course.practicesLeft) {
    WriteText(msg::CourseLeftLead);
    WriteNumber(static_cast<std::int32_t>(*course.practicesLeft), 0);
    WriteLine(msg::CourseLeftTail);
  }
  if (course.done) WriteLine(msg::CourseDone);
}

}  // namespace

void ShowLessonLines(const records::LogSetting& log, const LessonState& state) {
  using namespace console;
  if (state.note == LessonNote::Off || !ScreenIsTerminal()) return;
  WriteText(msg::LessonLead);
  if (state.note == LessonNote::NoModel) {
    WriteLine(msg::LessonNoModel);
    return;
  }
  if (state.inCourse) {
    ShowCourseLines(state);
    if (!log.enabled) WriteLine(msg::LessonNeedsLog);
    return;
  }
  const coach::Lesson& lesson = state.lesson;
  const auto letters = std::span(lesson.set.letters).first(lesson.set.count);
  for (const model::CharCode c : letters) WriteChar(model::CodeToChar(c));
  if (lesson.next != model::NoCode) {
    WriteText(msg::LessonNextLead);
    WriteChar(model::CodeToChar(lesson.next));
    WriteNewLine();
  } else {
    WriteLine(msg::LessonAllIn);
  }
  ShowTargetLine(state.target);
  for (std::size_t n = 0; n < letters.size(); ++n) {
    WriteText(std::string_view("  "));
    WriteChar(model::CodeToChar(letters[n]));
    WriteChar(' ');
    ShowStanding(lesson, letters[n]);
    if ((n + 1) % CellsPerLine == 0 || n + 1 == letters.size()) {
      WriteNewLine();
    }
  }
  const auto held = [&](model::CharCode c) {
    return lesson.held[static_cast<std::size_t>(c - model::LetterACode)];
  };
  if (std::any_of(letters.begin(), letters.end(), held)) {
    WriteText(msg::LessonHeldLead);
    WriteNumber(static_cast<std::int32_t>(coach::HoldPractices), 0);
    WriteText(msg::LessonHeldTail);
    bool first = true;
    for (const model::CharCode c : letters) {
      if (!held(c)) continue;
      if (!std::exchange(first, false)) WriteChar(' ');
      WriteChar(model::CodeToChar(c));
    }
    WriteNewLine();
  }
  if (lesson.advanced) {
    WriteText(msg::LessonNewLetter);
    for (std::size_t n = letters.size() - lesson.cameIn; n < letters.size();
         ++n) {
      if (n > letters.size() - lesson.cameIn) WriteChar(' ');
      WriteChar(model::CodeToChar(letters[n]));
    }
    WriteNewLine();
  }
  if (!log.enabled) WriteLine(msg::LessonNeedsLog);
  if (state.unreadable) {
    WriteNameLine(msg::LessonFileLead, records::KeyFileName(log.fileName),
                  msg::LessonUnreadable);
  }
  if (state.noRoom) WriteLine(msg::OutOfMemory);
  if (state.note == LessonNote::NoWayOn) WriteLine(msg::LessonNoWayOn);
}

}  // namespace shell
