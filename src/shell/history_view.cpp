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

namespace shell {

namespace {

// The log is read in blocks of this many bytes, straight into them.
constexpr std::size_t ReadBlockSize = 64 * 1024;
// The width of a screen that is no terminal, or does not say.
constexpr std::uint16_t PipeColumns = 80;

// The file layer takes a name up to its first blank, as the dialogue's
// names are: a name with one is not taken, rather than taken for another.
constexpr char Blank = ' ';
// The most of a name the error line shows.
constexpr std::size_t MaxNameShown = 256;

std::string_view WhyNotRead(console::FileStatus status) {
  switch (status) {
  case console::FileStatus::NotFound: return "no such file";
  case console::FileStatus::Refused: return "not a plain file";
  default: return "cannot be read";
  }
}

// The one line on standard error for a log that could not be read.
int NotRead(std::string_view name, std::string_view why) {
  std::string line = "pnt: cannot read '";
  line.append(name.substr(0, std::min(name.size(), MaxNameShown)));
  line.append("': ");
  line.append(why);
  line.append("\n");
  static_cast<void>(console::WriteToStream(console::Stream::Error, line));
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
                         *chart);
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
    return NotRead(name, WhyNotRead(status));
  }
  auto reader = std::make_unique<practice::LogReader>();
  auto block = std::make_unique<std::array<std::uint8_t, ReadBlockSize>>();
  if (csv) console::WriteText(practice::CsvHeader);
  for (std::size_t n = 0; (n = console::ReadBytes(file, *block)) > 0;) {
    practice::Feed(*reader, std::span(*block).first(n));
    if (csv) ShowCsvRows(*reader);
  }
  if (file.failed)
    return NotRead(name, WhyNotRead(console::FileStatus::Failed));
  practice::Finish(*reader);
  if (csv) {
    ShowCsvRows(*reader);
  } else {
    ShowChart(*reader);
  }
  return EXIT_SUCCESS;
}

}  // namespace shell
