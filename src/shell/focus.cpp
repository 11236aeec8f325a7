// shell/focus.cpp: the focus of a run with --focus.
#include "shell/focus.hpp"

#include <array>
#include <memory>
#include <span>

#include "console/dialogue.hpp"
#include "console/files.hpp"
#include "console/messages.hpp"
#include "console/name.hpp"
#include "console/screen.hpp"
#include "records/key_file.hpp"
#include "records/key_reader.hpp"
#include "shell/report.hpp"

namespace shell {

namespace {

namespace msg = console::msg;

// What the key file of log says, into reader; Unreadable when it could not
// be read, NotYet when there is none, else Favouring (to be judged).
FocusNote NoteOfKeyFile(const records::LogSetting& log,
                        records::KeyReader& reader) {
  switch (shell::ReadKeyFile(log, reader)) {
  case KeyFileRead::NotFound: return FocusNote::NotYet;
  case KeyFileRead::Failed: return FocusNote::Unreadable;
  case KeyFileRead::Read: break;
  }
  if (reader.practices > 0) return FocusNote::Favouring;
  return reader.skippedLines > 0 ? FocusNote::Damaged : FocusNote::NotYet;
}

}  // namespace

void ReadFocus(const records::LogSetting& log, FocusState& state,
               text::CodeSet within) {
  if (state.note == FocusNote::Off) return;
  state.focus = {};
  if (!log.enabled) {
    state.note = FocusNote::NeedsLog;
    return;
  }
  auto reader = std::make_unique<records::KeyReader>();
  state.note = NoteOfKeyFile(log, *reader);
  if (state.note != FocusNote::Favouring) return;
  switch (coach::FindFocus(reader->chars, reader->pairs, state.focus, within)) {
  case coach::FocusStatus::Favoured: break;
  case coach::FocusStatus::NoneJudged:
    state.note = FocusNote::NoneJudged;
    break;
  case coach::FocusStatus::NoneWeak: state.note = FocusNote::NoneWeak; break;
  }
}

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
  case FocusNote::Favouring: break;
  }
  const coach::Focus& f = state.focus;
  for (std::size_t i = 0; i < f.codeCount; ++i) {
    if (i > 0) WriteChar(' ');
    WriteText(practice::KeyName(coach::KeyOfCode(f.codes[i])));
  }
  if (f.pairCount > 0) WriteText(msg::FocusPairsLead);
  std::array<char, practice::PairNameSize> name;
  for (std::size_t i = 0; i < f.pairCount; ++i) {
    if (i > 0) WriteChar(' ');
    WriteText(practice::PairName(coach::KeyOfCode(f.pairs[i].before),
                                 coach::KeyOfCode(f.pairs[i].code), name));
  }
  WriteNewLine();
}

}  // namespace shell
