// shell/own_text.cpp: the learner's own text of a run with --text.
#include "shell/own_text.hpp"

#include <span>

#include "console/dialogue.hpp"
#include "console/files.hpp"
#include "console/memory.hpp"
#include "console/messages.hpp"
#include "console/screen.hpp"
#include "records/text_place.hpp"
#include "shell/report.hpp"

namespace shell {

namespace {

namespace msg = console::msg;

// The largest file taken whole: far more than a book.
constexpr std::uint64_t MaxTextBytes = 64u << 20;
constexpr char Blank = ' ';
constexpr char Unshown = '?';

// How a file's reading came out.
enum class TextRead : std::uint8_t {
  Read,
  NotFound,
  // Also stands for a file longer than MaxTextBytes and for one whose bytes could not all be read,
  // not just for a failed open.
  NotOpened,
  NotText,
  NoLine,
  OutOfMemory
};

// The file called name, whole, into bytes.
TextRead ReadWhole(const console::Name& name,
                   console::ZeroedArray<std::uint8_t>& bytes) {
  console::File file;
  const console::FileStatus status =
      console::OpenFile(file, name, console::FileMode::Read);
  if (status == console::FileStatus::NotFound) return TextRead::NotFound;
  if (status != console::FileStatus::Ok) return TextRead::NotOpened;
  const std::uint64_t length = console::FileLength(file);
  // An empty file is settled before any memory is asked for, so the array below is never requested
  // with a length of zero.
  if (length == 0) return TextRead::NoLine;
  // The limit is tested before the cast to size_t, so the length cannot be cut short where size_t
  // has 32 bits. A file of exactly 67,108,864 bytes is still taken.
  if (length > MaxTextBytes) return TextRead::NotOpened;
  bytes =
      console::TakeZeroedArray<std::uint8_t>(static_cast<std::size_t>(length));
  if (bytes.value == nullptr) return TextRead::OutOfMemory;
  // The count must equal the whole length: a file that shrank since FileLength would otherwise
  // leave a tail of zero bytes in the array.
  if (console::ReadBytes(file, bytes.All()) != bytes.count || file.failed) {
    return TextRead::NotOpened;
  }
  switch (text::KindOfText(bytes.All())) {
  case text::TextKind::Binary: return TextRead::NotText;
  case text::TextKind::Empty: return TextRead::NoLine;
  case text::TextKind::Text: break;
  }
  return TextRead::Read;
}

// Memory ran out for the page to type next: none is known, nor how it was
// found.
void NoRoomForPage(TextState& state) {
  // WherePageBegins looks for this very note to decide whether to read the place again.
  state.note = TextNote::OutOfMemory;
  // Clearing it also keeps ShowTextLine from telling how an earlier page was found.
  state.next = {};
}

// The page after state's latest in bytes, for the menu.
void FindNext(std::span<const std::uint8_t> bytes, TextState& state) {
  // Scratch space for the choice: only next and number outlive this call, and TakePage makes its
  // page anew.
  const auto page = console::TakeZeroed<text::Page>();
  if (page.value == nullptr) {
    NoRoomForPage(state);
    return;
  }
  state.next =
      coach::ChooseNextPage(bytes, ViewWidth(), state.latest, *page.value);
  // Must follow the choice, since it numbers the place just found, and with the same width.
  state.number = text::NumberOfPage(bytes, state.next.place, ViewWidth());
  state.note = TextNote::Ready;
}

// Reads the file again for the menu's page.
void Refresh(TextState& state) {
  console::ZeroedArray<std::uint8_t> bytes;
  switch (ReadWhole(state.file, bytes)) {
  case TextRead::Read: break;
  case TextRead::OutOfMemory: NoRoomForPage(state); return;
  // latest is left alone, so a later TakePage can still go on from it once the file can be read
  // again.
  default: state.note = TextNote::Gone; return;
  }
  FindNext(bytes.All(), state);
}

// A character passed over, as the screen can show it: itself on a UTF-8
// screen, when it is no control character; else "?".
void ShowPassed(char32_t c) {
  constexpr char32_t FirstShown = 0xA0;
  constexpr char32_t LastCharacter = 0x10FFFF;
  // Starting at 0xA0 leaves out ASCII and the control characters 0x80 to 0x9F; surrogates are no
  // characters and have no valid UTF-8 form. So the encoding below needs no one-byte case.
  const bool shown = console::ScreenShowsUtf8() && c >= FirstShown &&
                     c <= LastCharacter && (c < 0xD800 || c > 0xDFFF);
  if (!shown) {
    console::WriteChar(Unshown);
    return;
  }
  std::array<char, 4> utf8{};
  std::size_t n = 0;
  // Two bytes: U+00E9 gives 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9 from the shared last step.
  if (c < 0x800) {
    utf8[n++] = static_cast<char>(0xC0 | c >> 6);
  } else if (c < 0x10000) {
    // Three bytes: U+20AC becomes 0xE2 0x82 0xAC.
    utf8[n++] = static_cast<char>(0xE0 | c >> 12);
    utf8[n++] = static_cast<char>(0x80 | (c >> 6 & 0x3F));
  } else {
    // Four bytes: U+1F600 becomes 0xF0 0x9F 0x98 0x80.
    utf8[n++] = static_cast<char>(0xF0 | c >> 18);
    utf8[n++] = static_cast<char>(0x80 | (c >> 12 & 0x3F));
    utf8[n++] = static_cast<char>(0x80 | (c >> 6 & 0x3F));
  }
  utf8[n++] = static_cast<char>(0x80 | (c & 0x3F));
  console::WriteAsShown(std::span<const char>(utf8).first(n));
}

void ShowIndent(const text::PageLine& line) {
  for (std::uint16_t n = 0; n < line.indent; ++n) console::WriteChar(Blank);
}

}  // namespace

std::optional<int> StartOwnText(std::string_view name, TextState& state) {
  if (const std::string_view refusal = NameRefusal(name); !refusal.empty()) {
    return NotRead(name, refusal);
  }
  state.file = console::GivenName(name);
  console::ZeroedArray<std::uint8_t> bytes;
  switch (ReadWhole(state.file, bytes)) {
  case TextRead::Read: break;
  case TextRead::NotFound:
    return NotRead(name, WhyNotRead(console::FileStatus::NotFound));
  case TextRead::NotOpened: {
    console::File file;
    return NotRead(name, WhyNotRead(console::OpenFile(
                             file, state.file, console::FileMode::Read)));
  }
  case TextRead::NotText: return NotRead(name, "it is not text (a NUL byte)");
  case TextRead::NoLine: return NotRead(name, "it has no line to type");
  case TextRead::OutOfMemory: return NotRead(name, NoRoom);
  }
  state.fieldLength = records::FileFieldOf(state.file, state.field);
  // Lifts the note from Off, without which ReadTextPlace returns at once. The page itself is not
  // chosen until that call.
  state.note = TextNote::Ready;
  return std::nullopt;
}

void ReadTextPlace(const records::LogSetting& log, TextState& state) {
  if (state.note == TextNote::Off) return;
  // Forgets what an earlier log told, so that its place cannot pass for one from the key file read
  // now.
  state.latest.reset();
  state.keyFileUnreadable = false;
  if (log.enabled) {
    records::TextPage page;
    switch (records::ReadLatestPage(records::KeyFileName(log.fileName),
                                    {state.field.data(), state.fieldLength},
                                    page)) {
    case records::PlaceRead::Found: state.latest = page; break;
    // latest stays empty, so the page is chosen as for a text without an earlier page, and
    // ShowTextLine names the key file.
    case records::PlaceRead::Failed: state.keyFileUnreadable = true; break;
    case records::PlaceRead::OutOfMemory:
      // No page rather than one from the top.
      NoRoomForPage(state);
      // Going on to Refresh could set the note to Ready and hide that the place is unknown.
      return;
    case records::PlaceRead::None:
    case records::PlaceRead::NotFound: break;
    }
  }
  Refresh(state);
}

bool WherePageBegins(const records::LogSetting& log, TextState& state) {
  if (state.note == TextNote::OutOfMemory) ReadTextPlace(log, state);
  return state.note != TextNote::OutOfMemory;
}

bool TakePage(TextState& state, text::Page& page) {
  console::ZeroedArray<std::uint8_t> bytes;
  const TextRead read = ReadWhole(state.file, bytes);
  if (read == TextRead::OutOfMemory) {
    NoRoomForPage(state);
    console::WriteLine(msg::OutOfMemory);
    console::WriteNewLine();
    return false;
  }
  if (read != TextRead::Read) {
    state.note = TextNote::Gone;
    console::WriteNameLine(msg::ErrorLead, state.file,
                           read == TextRead::NotFound  ? msg::NotFound
                           : read == TextRead::NotText ? msg::TextNotText
                           : read == TextRead::NoLine  ? msg::TextNoLine
                                                       : msg::CannotOpen);
    console::WriteNewLine();
    return false;
  }
  // Chosen afresh from latest, not taken from next, because the file or the width may have changed
  // since the menu. latest does not move here, so after an abandoned practice or a data test the
  // choice starts from the same place.
  state.next =
      coach::ChooseNextPage(bytes.All(), ViewWidth(), state.latest, page);
  // Describes the page just filled in, so it has to come after the choice.
  state.taken = coach::TypedPage(bytes.All(),
                                 {state.field.data(), state.fieldLength}, page);
  state.note = TextNote::Ready;
  return true;
}

records::KeyLineMode TextLineMode(const TextState& state) {
  return {.name = records::TextMode, .text = state.taken};
}

void PageTyped(TextState& state) {
  // Set before Refresh, which finds the following page from it. Only this copy loses its file;
  // taken keeps its own.
  state.latest = state.taken;
  state.latest->file = {};
  Refresh(state);
}

void ShowTextLine(const records::LogSetting& log, const TextState& state) {
  using namespace console;
  if (state.note == TextNote::Off || !ScreenIsTerminal()) return;
  WriteText(msg::TextLead);
  WriteText(state.file.shown);
  if (state.note == TextNote::Ready) {
    WriteText(msg::TextPageLead);
    WriteNumber(static_cast<std::int32_t>(state.number.page), 0);
    WriteChar('/');
    WriteNumber(static_cast<std::int32_t>(state.number.pages), 0);
    WriteText(msg::TextPercentLead);
    WriteNumber(state.number.percent, 0);
    WriteText(msg::TextPercentTail);
  } else if (state.note == TextNote::OutOfMemory) {
    WriteText(msg::OutOfMemory);
  }
  WriteNewLine();
  // These notes are independent of each other, so several lines may follow the first.
  if (state.next.fromTheTop) WriteLine(msg::TextFromTop);
  if (state.next.found == coach::PageFound::Moved) WriteLine(msg::TextMoved);
  if (state.next.found == coach::PageFound::ByLine) WriteLine(msg::TextByLine);
  if (!log.enabled) WriteLine(msg::TextNeedsLog);
  if (state.keyFileUnreadable) {
    WriteNameLine(msg::LessonFileLead, records::KeyFileName(log.fileName),
                  msg::TextUnreadable);
  }
}

void ShowPageLine(const text::PageLine& line, bool typed) {
  // With the cursor at the line's length, the whole line is shown, including characters passed
  // over after its last key.
  ShowTypedPart(line, line.length);
  if (typed) {
    console::WriteLine(msg::PressEnter);
  } else {
    console::WriteNewLine();
  }
}

void ShowTypedPart(const text::PageLine& line, std::uint16_t cursor) {
  ShowIndent(line);
  // One round more than there are keys typed: for cursor 2 it shows the characters before key 0,
  // key 0, those before key 1, key 1, then those before key 2. Cursor 0 gives the indentation and
  // whatever precedes the first key.
  for (std::uint16_t k = 0; k <= cursor; ++k) {
    ShowPassedAt(line, k);
    // The last round writes no key, so typed is not read at the cursor, which may equal the line's
    // length.
    if (k < cursor) console::WriteChar(line.typed[k]);
  }
}

void ShowPassedAt(const text::PageLine& line, std::uint16_t cursor) {
  // Only the first passedCount entries are in use. Several with the same position are shown in
  // their stored order.
  for (const text::PassedOver& p :
       std::span(line.passed).first(line.passedCount)) {
    if (p.before == cursor) ShowPassed(p.character);
  }
}

}  // namespace shell
