// shell/own_text.hpp: the learner's own text of a run with --text: its
// file, the page to type next, the menu's line that tells them, and its
// lines on the screen.
//
// The file is read whole whenever a page of it is wanted (a practice, a
// data test, the menu after either), so that an edit made meanwhile is
// typed; where the learner stopped comes from the key file beside the log,
// read at start-up and when the log's name changes, and then from the
// pages typed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "coach/next_page.hpp"
#include "console/name.hpp"
#include "records/key_file.hpp"
#include "records/result_log.hpp"
#include "text/pages.hpp"

namespace shell {

enum class TextNote : std::uint8_t {
  Off,          // no --text
  Ready,        // the next page is known
  Gone,         // the file cannot be read now, or is no text: no page
  OutOfMemory,  // memory ran out for the file, its page or where it begins
};

struct TextState {
  TextNote note = TextNote::Off;
  console::Name file;                                   // as given
  std::array<char, records::MaxFileFieldSize> field{};  // in the key file
  std::size_t fieldLength = 0;
  // The page typed last, from the key file or this run (its file empty).
  std::optional<records::TextPage> latest;
  bool keyFileUnreadable = false;
  // The page that TakePage took last, as its key line tells it.
  records::TextPage taken{};
  // The page to type next, as the menu shows it.
  coach::NextPage next{};
  text::PageNumber number{};
};

// Takes the file that --text names into state, at start-up: nothing when
// it can be practised; else the line on standard error that tells why not
// is written, and its exit code returned.
[[nodiscard]] std::optional<int> StartOwnText(std::string_view name,
                                              TextState& state);

// Reads where the file's latest page began from the key file beside log
// (none while the log is off), then the page to type next.  Nothing unless
// the note is Off.
void ReadTextPlace(const records::LogSetting& log, TextState& state);

// Whether the page to type next is known: when memory ran out for it, its
// place and the file are read again, as ReadTextPlace does.  False while
// memory still runs out, with nothing shown.
[[nodiscard]] bool WherePageBegins(const records::LogSetting& log,
                                   TextState& state);

// The page to type next, into page, from the file as it is now.  False,
// with the error line on the screen and the note Gone, when the file cannot
// be read or has no line to type.
[[nodiscard]] bool TakePage(TextState& state, text::Page& page);

// What the key line of a practice of the page that TakePage took last
// tells; it points into state.
[[nodiscard]] records::KeyLineMode TextLineMode(const TextState& state);
// The practice of that page is complete: the next page comes after it.
void PageTyped(TextState& state);

// On a terminal, unless the note is Off, the menu's line of the text;
// through a pipe, nothing.
void ShowTextLine(const records::LogSetting& log, const TextState& state);

// A page's line as it is shown: its indentation, its keys and the
// characters passed over among them; with "^M" after it when typed is set.
void ShowPageLine(const text::PageLine& line, bool typed);
// What the typing line of line shows once cursor keys are typed: its
// indentation, the keys typed and the characters passed over up to the
// next key (at a line's start, and after a stop).
void ShowTypedPart(const text::PageLine& line, std::uint16_t cursor);
// The characters passed over just before the key at cursor (after its
// last key, when cursor is its length): shown once the key before is typed.
void ShowPassedAt(const text::PageLine& line, std::uint16_t cursor);

}  // namespace shell
