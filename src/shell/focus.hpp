// shell/focus.hpp: the focus of a run with --focus: what its lines favour,
// found in the key file beside the log (shell/coaching), and the menu's
// line that tells it.
#pragma once

#include <cstdint>

#include "coach/focus.hpp"
#include "records/result_log.hpp"
#include "text/weighting.hpp"

namespace shell {

// What the focus found, as the menu tells it.
enum class FocusNote : std::uint8_t {
  Off,         // no --focus
  NeedsLog,    // the log is off: no key file is kept
  NotYet,      // no practice in the key file yet: it starts after one
  Damaged,     // the key file has lines, none of them a practice
  Unreadable,  // the key file could not be read
  NoRoom,      // no memory to read the key file
  NoneJudged,  // no key has been typed enough times to judge it
  NoneWeak,    // no key is weak enough to favour
  Favouring,   // focus.focus favours some codes or pairs
};

struct FocusState {
  FocusNote note = FocusNote::Off;
  coach::Focus focus{};  // Weights{} and none unless Favouring
  // With --all-keys, in its place: the whole keyboard's keys favoured.
  coach::KeyFocus keys{};
};

// On a terminal, unless the note is Off, the menu's line that tells what
// the focus favours, or why it favours nothing; through a pipe, nothing.
void ShowFocusLine(const records::LogSetting& log, const FocusState& state);

}  // namespace shell
