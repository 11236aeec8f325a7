// coach/line_choice.hpp: the choice that the lines of a session's practice
// or data test are drawn by, and what the practice's key line tells of it.
//
// The model's own choice, one weighted toward what the focus favours, or a
// lesson's: kept to its letters, favouring its newest.  A weighted choice
// holds a prepared table of its own (text/weighting), taken for the
// practice and given back after it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "coach/course.hpp"
#include "coach/focus.hpp"
#include "coach/lesson.hpp"
#include "console/memory.hpp"
#include "console/text.hpp"
#include "model/tables.hpp"
#include "records/key_file.hpp"
#include "text/generator.hpp"
#include "text/key_lines.hpp"
#include "text/random.hpp"
#include "text/weighting.hpp"

namespace coach {

struct LineChoice {
  // None for the model's own choice.
  console::Zeroed<text::ChoiceTable> table;
  std::string_view mode = records::NormalMode;
  std::array<practice::KeyIndex, records::MaxFocusKeys> focusKeys{};
  std::size_t focusKeyCount = 0;
  // In a lesson: its letters and those to come, as fields of the key line,
  // and its target; none without one.
  std::array<char, records::LessonSetTextSize> set{};
  std::size_t setLength = 0;
  std::array<char, records::LessonSetTextSize> next{};
  std::size_t nextLength = 0;
  records::TargetCpm target = 0;
  // The whole keyboard's lines (--all-keys): kept to keyWeights' keys in
  // the course past the letters, with its keys and those held back as
  // fields of the key line.
  bool wholeKeyboard = false;
  bool kept = false;
  text::CharWeights keyWeights{};
  std::array<char, records::CourseKeysTextSize> keys{};
  std::size_t keysLength = 0;
  std::array<char, records::CourseKeysTextSize> ahead{};
  std::size_t aheadLength = 0;
  std::array<char, records::CourseKeysTextSize> held{};
  std::size_t heldLength = 0;
  std::array<char, records::CourseKeysTextSize> review{};
  std::size_t reviewLength = 0;
};

enum class [[nodiscard]] ChoiceStatus : std::uint8_t{
    Made,
    OutOfMemory,  // the lesson's table could not be taken or prepared
};

// What a session's lines follow: the focus while it favours something, a
// lesson's when there is one.
struct Coaching {
  const Focus* favoured = nullptr;
  const Lesson* lesson = nullptr;
  records::TargetCpm target = 0;  // the lesson's
};

// The choice of the lines for model m that coaching asks for, into choice:
// a lesson's when it has one; else weighted toward what the focus favours,
// or the model's own when that table cannot be prepared; the model's own
// without either.  A lesson's lines that cannot be prepared leave choice
// as it was: OutOfMemory.
ChoiceStatus ChooseLines(const model::MarkovModel& m, const Coaching& coaching,
                         LineChoice& choice);

// The choice of the whole keyboard's lines into choice: the model's own,
// or, in the course past lesson's letters, course's (at target).
void ChooseKeyLines(const Lesson* lesson, const Course* course,
                    records::TargetCpm target, LineChoice& choice);

// The next line of a practice or a data test for m, by choice, into line;
// its length.  Moves window, flags and random on as text::GenerateLine.
[[nodiscard]] std::uint16_t DrawLine(const model::MarkovModel& m,
                                     const LineChoice& choice,
                                     model::ContextWindow& window,
                                     text::SentenceFlags& flags,
                                     text::RandomState& random,
                                     console::Text& line);

// What a practice drawn by choice tells in its key line; it points into
// choice.
[[nodiscard]] records::KeyLineMode KeyLineModeOf(const LineChoice& choice);

}  // namespace coach
