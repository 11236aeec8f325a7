// shell/history_view.cpp: the history of the result log, as a chart or CSV.
#include "shell/history_view.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>

#include "console/files.hpp"
#include "console/name.hpp"
#include "console/process.hpp"
#include "console/screen.hpp"
#include "practice/history.hpp"
#include "practice/history_chart.hpp"
#include "practice/result_log.hpp"
#include "shell/command_line.hpp"

namespace shell {

namespace {

// The log is read in blocks of this many bytes, straight into them.
constexpr std::size_t ReadBlockSize = 64 * 1024;
// The width of a screen that is no terminal, or does not say.
constexpr std::uint16_t PipeColumns = 80;

// The file layer takes a name up to its first blank, as the dialogue's
// names are: a name with one is not taken, rather than taken for another.
constexpr char Blank = ' ';
// The most of a name the error line shows, and the room that takes.
constexpr std::size_t MaxNameShown = 256;
constexpr std::size_t ShownNameSize = MaxNameShown + ShownCutMark.size();

// Said under the error line to a person at a terminal when the folder has
// no log yet.
constexpr std::string_view NoLogYet =
    "pnt: each finished practice adds a line to the log, while L has a name "
    "for it\n";

std::string_view WhyNotRead(console::FileStatus status) {
  switch (status) {
  case console::FileStatus::NotFound: return "no such file";
  case console::FileStatus::Refused: return "not a plain file";
  default: return "cannot be read";
  }
}

// The one line on standard error for a log that could not be read.
int NotRead(std::string_view name, std::string_view why) {
  std::array<char, ShownNameSize> shown;
  std::string line = "pnt: cannot read '";
  line.append(shown.data(), ShownText(name, MaxNameShown, shown));
  line.append("': ");
  line.append(why);
  line.append("\n");
  static_cast<void>(console::WriteToStream(console::Stream::Error, line));
  return EXIT_FAILURE;
}

// The line on standard error for a history that the screen took not all of.
int NotShown() {
  static_cast<void>(console::WriteToStream(console::Stream::Error, WriteError));
  return EXIT_FAILURE;
}

void ShowCsvRows(practice::LogReader& reader) {
  std::array<char, practice::CsvRowSize> row;
  for (const practice::PracticeRecord& r : reader.practices) {
    console::WriteText(std::span(row).first(practice::CsvRow(r, row)));
  }
  reader.practices.clear();  // a row shown is a record no longer needed
}

void ShowChart(const practice::LogReader& reader) {
  const std::uint16_t columns = console::ScreenColumns();
  const practice::GlyphSet glyphs = console::ScreenShowsUtf8()
                                        ? practice::GlyphSet::Blocks
                                        : practice::GlyphSet::Ascii;
  auto chart = std::make_unique<practice::HistoryChart>();
  practice::PrepareChart(reader, columns != 0 ? columns : PipeColumns, glyphs,
                         console::ScreenLanguage(), *chart);
  practice::ChartLine line;
  for (std::uint16_t i = 0; i < chart->lineCount; ++i) {
    practice::RenderChartLine(*chart, i, line);
    for (const practice::Segment& segment :
         std::span(line.segments).first(line.segmentCount)) {
      const std::string_view bytes = practice::SegmentBytes(line, segment);
      if (segment.kind == practice::SegmentKind::Label) {
        console::WriteText(bytes);
      } else {
        console::WriteAsShown(bytes);
      }
    }
    console::WriteNewLine();
  }
}

}  // namespace

int ShowHistory(std::string_view name, bool csv) {
  if (name.empty() || name.size() >= console::TextSize) {
    return NotRead(name, "a name of 1 to 127 bytes is needed");
  }
  if (name.find(Blank) != std::string_view::npos) {
    return NotRead(name, "a name with a blank is not taken");
  }
  console::File file;
  const console::FileStatus status = console::OpenFile(
      file, console::GivenName(name), console::FileMode::Read);
  if (status != console::FileStatus::Ok) {
    const int code = NotRead(name, WhyNotRead(status));
    if (status == console::FileStatus::NotFound &&
        name == practice::DefaultLogName &&
        console::StreamIsTerminal(console::Stream::Error)) {
      static_cast<void>(
          console::WriteToStream(console::Stream::Error, NoLogYet));
    }
    return code;
  }
  // The log as long as it is now: what another program adds meanwhile waits
  // for the next view, and a file that says it is empty (a file of the
  // system's that would wait for more, as /proc/kmsg) is not read at all.
  std::uint64_t left = console::FileLength(file);
  auto reader = std::make_unique<practice::LogReader>();
  auto block = std::make_unique<std::array<std::uint8_t, ReadBlockSize>>();
  if (csv) console::WriteText(practice::CsvHeader);
  while (left > 0) {
    const auto wanted =
        static_cast<std::size_t>(std::min<std::uint64_t>(left, block->size()));
    const std::size_t n =
        console::ReadBytes(file, std::span(*block).first(wanted));
    if (n == 0) break;
    left -= n;
    practice::Feed(*reader, std::span(*block).first(n));
    if (csv) ShowCsvRows(*reader);
    if (!console::ScreenTookAll()) return NotShown();
  }
  if (file.failed) {
    return NotRead(name, WhyNotRead(console::FileStatus::Failed));
  }
  practice::Finish(*reader);
  if (csv) {
    ShowCsvRows(*reader);
  } else {
    ShowChart(*reader);
  }
  console::FlushOutput();
  return console::ScreenTookAll() ? EXIT_SUCCESS : NotShown();
}

}  // namespace shell
