// shell/lesson.hpp: the lesson of a run with --learn: its letters, from the
// key file beside the log and the model's order of letters, and the menu's
// lines that tell it.
//
// The lesson is read at start-up, after each practice that added to the
// key file, when the log's name changes and when the model does (M, R),
// so that it goes on where the learner stopped, in the order of the
// learner's own sample.
#pragma once

#include <cstdint>

#include "coach/course.hpp"
#include "coach/lesson.hpp"
#include "model/key_model.hpp"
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
  // The key file could not be read: the lesson is planned from its first
  // letters.
  bool unreadable = false;
  coach::Lesson lesson{};
  // With --all-keys, the whole keyboard's model (the session's); then,
  // once the lesson is done or the key file holds the course's practices,
  // the course past the letters goes on from it.
  const model::KeyModel* keyModel = nullptr;
  bool inCourse = false;
  coach::Course course{};
};

// Plans the lesson for model m and the key file of log into state, unless
// its note is Off.  With the log off, the lesson stays as it was planned
// (from its first letters, when it never was).  Memory too short for the
// planning leaves the note NoModel.
void ReadLesson(const model::MarkovModel& m, const records::LogSetting& log,
                LessonState& state);

// Reads the lesson as ReadLesson does, then the focus (shell/focus) inside
// the lesson's letters while there is a lesson.
void ReadCoaching(const model::MarkovModel& m, const records::LogSetting& log,
                  LessonState& lesson, FocusState& focus);

// On a terminal, unless the note is Off, the menu's lines that tell the
// lesson; through a pipe, nothing.
void ShowLessonLines(const records::LogSetting& log, const LessonState& state);

}  // namespace shell
