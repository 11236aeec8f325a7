// shell/coaching.cpp: the session's focus and lesson, from the key file.
#include "shell/coaching.hpp"

#include "coach/course.hpp"
#include "coach/focus.hpp"
#include "coach/lesson.hpp"
#include "records/key_file.hpp"

namespace shell {

namespace {

// Brings s's reading up to the key file beside its log; with the log off
// there is none to read.
records::KeyRead ReadKeyFile(Session& s) {
  if (!s.log.enabled) return records::KeyRead::NotFound;
  return records::ReadKeys(s.keys, records::KeyFileName(s.log.fileName));
}

// The focus from the key file as read, unless its note is Off, judging and
// favouring only the codes of within (a lesson's).  The lines are the
// model's own with any note but Favouring.
void PlanFocus(const Session& s, records::KeyRead read, text::CodeSet within,
               FocusState& state) {
  if (state.note == FocusNote::Off) return;
  state.focus = {};
  state.keys = {};
  if (!s.log.enabled) {
    state.note = FocusNote::NeedsLog;
    return;
  }
  switch (read) {
  case records::KeyRead::NotFound: state.note = FocusNote::NotYet; return;
  case records::KeyRead::Refused:
  case records::KeyRead::Untrusted:
  case records::KeyRead::Failed: state.note = FocusNote::Unreadable; return;
  case records::KeyRead::OutOfMemory: state.note = FocusNote::NoRoom; return;
  case records::KeyRead::Read: break;
  }
  const records::KeyReader& reader = *s.keys.reader.value;
  if (reader.practices == 0) {
    state.note =
        reader.skippedLines > 0 ? FocusNote::Damaged : FocusNote::NotYet;
    return;
  }
  const coach::FocusStatus found =
      s.allKeys.on
          ? coach::FindKeyFocus(reader.chars, state.keys)
          : coach::FindFocus(reader.chars, reader.pairs, state.focus, within);
  switch (found) {
  case coach::FocusStatus::Favoured: state.note = FocusNote::Favouring; break;
  case coach::FocusStatus::NoneJudged:
    state.note = FocusNote::NoneJudged;
    break;
  case coach::FocusStatus::NoneWeak: state.note = FocusNote::NoneWeak; break;
  }
}

// With --all-keys and its model, the course past the letters, from the
// course's practices that the key file holds (none when track is
// nullptr), once the lesson is done or the course has begun: it goes on
// then whatever the letters' standing (a target raised after it, say).
// With the log off, the course stays as it was planned.
void PlanCourse(const Session& s, const records::LessonTrack* track,
                LessonState& state) {
  const records::CourseTrack* course =
      track != nullptr ? &s.keys.reader.value->course : nullptr;
  if (!s.allKeys.on || !model::KeyModelPresent(s.allKeys.model) ||
      state.lesson.set.count != text::LetterCount) {
    state.inCourse = false;
    return;
  }
  if (!s.log.enabled && state.inCourse) return;
  // Zeros in the program's zeroed data: read, they take no memory (a
  // constant of their size would be in its file, and paged in).
  static constinit records::CourseTrack none{};
  static constinit records::LessonTrack noLetters{};
  state.inCourse =
      state.lesson.done || (course != nullptr && course->practices > 0);
  if (!state.inCourse) return;
  state.course = coach::PlanCourse(
      course != nullptr ? *course : none, track != nullptr ? *track : noLetters,
      coach::CourseOrder(coach::SampleKeyCounts(s.allKeys.model)),
      state.target);
  state.note = LessonNote::Ready;
}

// The lesson for s's model from the key file as read, unless its note is
// Off.  With the log off, the lesson stays as it was planned (from its
// first letters, when it never was).
void PlanLesson(const Session& s, records::KeyRead read, LessonState& state) {
  if (state.note == LessonNote::Off) return;
  const bool logged = s.log.enabled;
  state.unreadable = logged && read != records::KeyRead::Read &&
                     read != records::KeyRead::NotFound &&
                     read != records::KeyRead::OutOfMemory;
  state.noRoom = logged && read == records::KeyRead::OutOfMemory;
  const records::LessonTrack* track = logged && read == records::KeyRead::Read
                                          ? &s.keys.reader.value->lesson
                                          : nullptr;
  const coach::LessonPlan plan =
      logged || state.lesson.set.count == 0
          ? coach::PlanLessonFor(s.model, track, state.target, state.lesson)
          : coach::CheckLessonFor(s.model, state.lesson);
  switch (plan) {
  case coach::LessonPlan::Ready: state.note = LessonNote::Ready; break;
  case coach::LessonPlan::NoWayOn: state.note = LessonNote::NoWayOn; break;
  case coach::LessonPlan::NoModel: state.note = LessonNote::NoModel; break;
  }
  if (plan == coach::LessonPlan::NoModel) return;
  PlanCourse(s, track, state);
}

}  // namespace

void FollowKeyFile(Session& s) {
  if (s.focus.note == FocusNote::Off && s.lesson.note == LessonNote::Off) {
    return;
  }
  const records::KeyRead read = ReadKeyFile(s);
  PlanLesson(s, read, s.lesson);
  PlanFocus(s, read,
            s.lesson.note == LessonNote::Off || s.lesson.lesson.set.count == 0
                ? text::EveryCode
                : coach::LessonCodes(s.lesson.lesson.set),
            s.focus);
}

}  // namespace shell
