// shell/focus.cpp: the focus of a run with --focus.
#include "shell/focus.hpp"

#include <array>
#include <span>

#include "console/dialogue.hpp"
#include "console/messages.hpp"
#include "console/name.hpp"
#include "console/screen.hpp"
#include "records/key_file.hpp"

namespace shell {

// Writes the line in one of two ways. A note that explains why nothing is favoured writes a whole
// line and returns from inside the switch; only Favouring leaves it and goes on to the lists,
// which add to the same line until the last WriteNewLine ends it.
void ShowFocusLine(const records::LogSetting& log, const FocusState& state) {
  using namespace console;
  if (state.note == FocusNote::Off || !ScreenIsTerminal()) return;
  WriteText(msg::FocusLead);
  switch (state.note) {
  case FocusNote::Off: break;
  case FocusNote::NeedsLog: WriteLine(msg::FocusNeedsLog); return;
  case FocusNote::NotYet: WriteLine(msg::FocusNotYet); return;
  case FocusNote::NoneJudged: WriteLine(msg::FocusNoneJudged); return;
  case FocusNote::NoneWeak: WriteLine(msg::FocusNoneWeak); return;
  case FocusNote::Damaged:
  case FocusNote::Unreadable:
    WriteNameLine(msg::NameLead, records::KeyFileName(log.fileName),
                  state.note == FocusNote::Damaged ? msg::FocusDamaged
                                                   : msg::FocusUnreadable);
    return;
  case FocusNote::NoRoom: WriteLine(msg::OutOfMemory); return;
  case FocusNote::Favouring: break;
  }
  // Only the first keyCount entries are in use. The blank is left out by comparing with the first
  // key's value, so that key must not occur again in the list.
  for (const practice::KeyIndex key :
       std::span(state.keys.keys).first(state.keys.keyCount)) {
    if (key != state.keys.keys[0]) WriteChar(' ');
    WriteText(practice::KeyName(key));
  }
  const coach::Focus& f = state.focus;
  // A list whose count is zero writes nothing, so no branch has to choose between state.keys and
  // state.focus.
  for (std::size_t i = 0; i < f.codeCount; ++i) {
    if (i > 0) WriteChar(' ');
    WriteText(practice::KeyName(coach::KeyOfCode(f.codes[i])));
  }
  if (f.pairCount > 0) WriteText(msg::FocusPairsLead);
  // One buffer serves all pairs, so each name is written out before the next PairName call reuses
  // it.
  std::array<char, practice::PairNameSize> name;
  for (std::size_t i = 0; i < f.pairCount; ++i) {
    if (i > 0) WriteChar(' ');
    WriteText(practice::PairName(coach::KeyOfCode(f.pairs[i].before),
                                 coach::KeyOfCode(f.pairs[i].code), name));
  }
  WriteNewLine();
}

}  // namespace shell
