// shell/lesson.cpp: the lesson of a run with --learn.
#include "shell/lesson.hpp"

#include <algorithm>
#include <cmath>
#include <span>
#include <utility>

#include "console/dialogue.hpp"
#include "console/messages.hpp"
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

// Where one letter stands: reached, its mean time or its miss rate (to a
// tenth of a percent, rounded up, so that one over the target's never
// looks like it) over the target's, or too few hits.
void ShowStanding(const coach::Lesson& lesson, model::CharCode letter) {
  using namespace console;
  const std::size_t i = static_cast<std::size_t>(letter - model::LetterACode);
  const practice::KeyTotals& t = lesson.judged[i];
  switch (lesson.standing[i]) {
  case coach::Standing::Reached: WriteText(msg::LessonReached); break;
  case coach::Standing::TooFewHits: WriteText(msg::LessonFewHits); break;
  case coach::Standing::Unwritten: WriteText(msg::LessonUnwritten); break;
  case coach::Standing::TooSlow:
    // Rounded up, so that a time over the target's never looks under it.
    WriteNumber(
        static_cast<std::int32_t>(std::ceil(practice::MeanMs(t).value_or(0))),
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

}  // namespace

void ShowLessonLines(const records::LogSetting& log, const LessonState& state) {
  using namespace console;
  if (state.note == LessonNote::Off || !ScreenIsTerminal()) return;
  WriteText(msg::LessonLead);
  if (state.note == LessonNote::NoModel) {
    WriteLine(msg::LessonNoModel);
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
  WriteText(msg::LessonTargetLead);
  WriteNumber(state.target, 0);
  WriteText(msg::SpeedUnit);
  WriteText(msg::LessonTargetMsLead);
  WriteNumber(static_cast<std::int32_t>(
                  (console::MsPerMinute + state.target / 2u) / state.target),
              0);
  WriteText(msg::LessonMissLead);
  WriteNumber(static_cast<std::int32_t>(coach::MaxMissPercent), 0);
  WriteLine(msg::LessonMissTail);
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
