// shell/report.cpp: what the views share.
#include "shell/report.hpp"

#include <array>

#include "console/process.hpp"
#include "console/screen.hpp"
#include "console/text.hpp"
#include "records/key_file.hpp"
#include "shell/command_line.hpp"

namespace shell {

namespace {

constexpr std::uint16_t PipeColumns = 80;
constexpr char Blank = ' ';
// The most of a name the error line shows, and the room that takes.
constexpr std::size_t MaxNameShown = 256;
constexpr std::size_t ShownNameSize = MaxNameShown + ShownCutMark.size();
// Room for the line of a file not read: the name shown, and the longest
// reason and tail the views give with room to spare.
constexpr std::size_t NotReadLineSize = ShownNameSize + 512;

}  // namespace

// An empty result means the name is accepted, so callers test the reason for emptiness. A name of
// exactly TextSize bytes is already refused.
std::string_view NameRefusal(std::string_view name) {
  if (name.empty() || name.size() >= console::TextSize) {
    return "a name of 1 to 127 bytes is needed";
  }
  // The file layer ends a name at its first blank, so a name with one would open a different file
  // from the one asked for.
  if (name.find(Blank) != std::string_view::npos) {
    return "a name with a blank is not taken";
  }
  return {};
}

std::string_view WhyNotRead(console::FileStatus status) {
  switch (status) {
  case console::FileStatus::NotFound: return "no such file";
  case console::FileStatus::Refused: return "not a plain file";
  case console::FileStatus::Untrusted: return "another user's link or file";
  default: return "cannot be read";
  }
}

int NotRead(std::string_view name, std::string_view why,
            std::string_view tail) {
  // Made without the heap: the line also tells that memory ran out.
  std::array<char, ShownNameSize> shown;
  std::array<char, NotReadLineSize> line;
  std::size_t length = 0;
  const auto put = [&](std::string_view part) {
    length += part.copy(line.data() + length, line.size() - length);
  };
  put("pnt: cannot read '");
  put({shown.data(), ShownText(name, MaxNameShown, shown)});
  put("': ");
  put(why);
  put(tail);
  put("\n");
  static_cast<void>(
      console::WriteToStream(console::Stream::Error, {line.data(), length}));
  return EXIT_FAILURE;
}

// The result of the write is dropped: the exit code still tells the failure when standard error
// cannot be written either.
int NotShown() {
  static_cast<void>(console::WriteToStream(console::Stream::Error, WriteError));
  return EXIT_FAILURE;
}

std::uint16_t ViewWidth() {
  const std::uint16_t columns = console::ScreenColumns();
  return columns != 0 ? columns : PipeColumns;
}

views::GlyphSet ViewGlyphs() {
  return console::ScreenIsTerminal() && console::ScreenShowsUtf8()
             ? views::GlyphSet::Blocks
             : views::GlyphSet::Ascii;
}

void PageView(Paging paging, std::uint32_t lines) {
  if (paging == Paging::Never || !console::ScreenIsTerminal()) return;
  const std::uint16_t rows = console::ScreenRows();
  // The shell's prompt after the view takes a row of its own.
  if (lines != 0 && rows != 0 && lines < rows) return;
  static_cast<void>(console::PageScreen());
}

void ShowViewLine(const views::ChartLine& line) {
  for (const views::Segment& segment :
       std::span(line.segments).first(line.segmentCount)) {
    const std::string_view bytes = views::SegmentBytes(line, segment);
    if (segment.kind == views::SegmentKind::Label) {
      console::WriteText(bytes);
    } else {
      console::WriteAsShown(bytes);
    }
  }
  console::WriteNewLine();
}

std::string_view WhyNotRead(records::KeyRead read) {
  switch (read) {
  case records::KeyRead::Read: break;
  case records::KeyRead::NotFound:
    return WhyNotRead(console::FileStatus::NotFound);
  case records::KeyRead::Refused:
    return WhyNotRead(console::FileStatus::Refused);
  case records::KeyRead::Untrusted:
    return WhyNotRead(console::FileStatus::Untrusted);
  case records::KeyRead::Failed: return WhyNotRead(console::FileStatus::Failed);
  case records::KeyRead::OutOfMemory: return NoRoom;
  }
  return {};
}

}  // namespace shell
