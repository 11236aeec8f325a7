// shell/session.hpp: what carries over from command to command.
//
// The menu owns the one session of a run and hands it to each command; the
// core takes only the parts it works on.  Nothing of it survives the run.
#pragma once

#include <cstdint>

#include "model/key_model.hpp"
#include "model/tables.hpp"
#include "practice/hands.hpp"
#include "records/key_reading.hpp"
#include "records/result_log.hpp"
#include "shell/focus.hpp"
#include "shell/goal.hpp"
#include "shell/lesson.hpp"
#include "shell/own_text.hpp"
#include "text/generator.hpp"
#include "text/random.hpp"

namespace shell {

// -a: the lines of a practice and of a data test are the whole keyboard's,
// from its model, which M makes beside the letters' and W and R keep in a
// file of its own.  Without -a the model is never made: it takes no memory.
struct AllKeysState {
  bool on = false;
  model::KeyModel model;
  model::KeyContext window = 0;  // the last four characters written
};

struct Session {
  model::MarkovModel& model;      // the tables, reserved once at start-up
  model::ContextWindow window{};  // all five positions 0 at start-up
  text::SentenceFlags flags = text::StartOfText;
  // Seeded once from the clock at start-up, then only moved on.
  text::RandomState random = text::InitialRandomState;
  records::LogSetting log = records::StartingLogSetting();
  std::uint16_t highScore = 0;  // today's best: only ever grows
  // A wrong key in a practice rings the terminal's bell; -q turns it off.
  bool missBell = true;
  // -f: what the lines of a practice and of a data test favour, as the key
  // file beside the log says; its note is Off without -f.
  FocusState focus{};
  // --learn: the lesson, from the key file beside the log and the model's
  // order of letters; its note is Off without --learn.
  LessonState lesson{};
  // --text: the learner's own file, and the page of it to type next; its
  // note is Off without --text.
  TextState text{};
  AllKeysState allKeys{};
  // --layout: the keyboard whose hands the kinds of pairs follow.
  practice::KeyboardLayout layout = practice::KeyboardLayout::Jis;
  // --goal: the daily goal, and today's time practised.
  GoalState goal{};
  // With either, the key file beside the log as far as it was read.
  records::KeyReading keys{};
  // The line ends of a practice's results, when the command just done
  // showed them: the menu after them keeps them on the screen.  0 after any
  // other command.
  std::uint32_t resultLines = 0;
};

}  // namespace shell
