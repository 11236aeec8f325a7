// shell/key_view.cpp: what each key costs the learner, from the key file.
#include "shell/key_view.hpp"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "console/memory.hpp"
#include "console/name.hpp"
#include "console/screen.hpp"
#include "records/key_file.hpp"
#include "records/key_reading.hpp"
#include "shell/command_line.hpp"
#include "shell/report.hpp"
#include "views/chart_line.hpp"
#include "views/key_chart.hpp"
#include "views/key_csv.hpp"

namespace shell {

namespace {

// After the line that tells of a key file that is not there.
constexpr std::string_view NoKeysYet =
    "; key data is kept from the next practice with the log on";

// Writes the header, then one row for each entry index from 0 to KeyCsvEntries - 1, whatever the
// reader holds; layout plays no part here.
void ShowCsv(const records::KeyReader& reader, Paging paging) {
  PageView(paging, 0);
  console::WriteText(views::KeyCsvHeader);
  std::array<char, views::KeyCsvRowSize> row;
  for (std::size_t entry = 0; entry < views::KeyCsvEntries; ++entry) {
    // KeyCsvRow returns how much of row it filled, and just that much is written, so what a longer
    // earlier row left behind in the shared buffer never shows.
    console::WriteText(
        std::span(row).first(views::KeyCsvRow(reader, entry, row)));
  }
}

// False when there is no room for the chart.
bool ShowChart(const records::KeyReader& reader, std::string_view layout,
               Paging paging) {
  // taken holds the chart's memory, so it must stay in scope until the last line is rendered.
  const auto taken = console::TakeZeroed<views::KeyChart>();
  if (taken.value == nullptr) return false;
  views::KeyChart* const chart = taken.value;
  views::PrepareKeyChart(reader, ViewWidth(), ViewGlyphs(),
                         console::ScreenHasColour(), LayoutOf(layout),
                         console::ScreenLanguage(), *chart);
  // lineCount is set by PrepareKeyChart, so the pager can be told the length only now, and before
  // the first line goes out.
  PageView(paging, chart->lineCount);
  views::ChartLine line;
  for (std::uint16_t i = 0; i < chart->lineCount; ++i) {
    views::RenderKeyChartLine(*chart, i, line);
    ShowViewLine(line);
  }
  return true;
}

}  // namespace

int ShowKeys(std::string_view logName, bool csv, std::string_view layout,
             Paging paging) {
  if (const std::string_view why = NameRefusal(logName); !why.empty()) {
    return NotRead(logName, why);
  }
  const console::Name keyName =
      records::KeyFileName(console::GivenName(logName));
  // A view into keyName's bytes, so keyName must outlive it. Failures from here on name the key
  // file, while a refusal above names the log.
  const std::string_view shownName(keyName.system.data());
  records::KeyReading keys;
  const records::KeyRead read = records::ReadKeys(keys, keyName);
  // Past this check the reader may be dereferenced. Only NotFound adds the hint on how key data
  // comes to be kept.
  if (read != records::KeyRead::Read) {
    return NotRead(shownName, WhyNotRead(read),
                   read == records::KeyRead::NotFound ? NoKeysYet : "");
  }
  if (csv) {
    ShowCsv(*keys.reader.value, paging);
  } else if (!ShowChart(*keys.reader.value, layout, paging)) {
    return NotRead(shownName, NoRoom);
  }
  // Flushed first, so that the exit code also accounts for output still waiting to be written.
  console::FlushOutput();
  return console::ScreenTookAll() ? EXIT_SUCCESS : NotShown();
}

}  // namespace shell
