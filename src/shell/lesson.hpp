// shell/lesson.hpp: the lesson of a run with --learn: its letters, from the
// key file beside the log and the model's order of letters
// (shell/coaching), and the menu's lines that tell it.
#pragma once

#include <cstdint>

#include "coach/course.hpp"
#include "coach/lesson.hpp"
#include "model/tables.hpp"
#include "records/result_log.hpp"
#include "shell/focus.hpp"

namespace shell {

// What the lesson found.
enum class LessonNote : std::uint8_t {
  Off,      // no --learn
  NoModel,  // no model yet: the letters come in its order
  NoWayOn,  // no line can be made of the lesson's letters alone
  Ready,    // lesson holds the letters of the next practice
};

struct LessonState {
  LessonNote note = LessonNote::Off;
  records::TargetCpm target = coach::DefaultTargetCpm;
  // The key file could not be read, or there was no memory to read it: the
  // lesson is planned from its first letters.
  bool unreadable = false;
  bool noRoom = false;
  coach::Lesson lesson{};
  // With --all-keys and the whole keyboard's model, once the lesson is
  // done or the key file holds the course's practices, the course past
  // the letters goes on (shell/coaching).
  bool inCourse = false;
  coach::Course course{};
};

// On a terminal, unless the note is Off, the menu's lines that tell the
// lesson; through a pipe, nothing.
void ShowLessonLines(const records::LogSetting& log, const LessonState& state);

}  // namespace shell
