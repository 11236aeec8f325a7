// shell/key_view.cpp: what each key costs the learner, from the key file.
#include "shell/key_view.hpp"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>

#include "console/files.hpp"
#include "console/name.hpp"
#include "console/screen.hpp"
#include "records/key_file.hpp"
#include "records/key_reader.hpp"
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

void ShowCsv(const records::KeyReader& reader) {
  console::WriteText(views::KeyCsvHeader);
  std::array<char, views::KeyCsvRowSize> row;
  for (std::size_t entry = 0; entry < views::KeyCsvEntries; ++entry) {
    console::WriteText(
        std::span(row).first(views::KeyCsvRow(reader, entry, row)));
  }
}

void ShowChart(const records::KeyReader& reader, std::string_view layout) {
  auto chart = std::make_unique<views::KeyChart>();
  views::PrepareKeyChart(reader, ViewWidth(), ViewGlyphs(),
                         console::ScreenHasColour(), LayoutOf(layout),
                         console::ScreenLanguage(), *chart);
  views::ChartLine line;
  for (std::uint16_t i = 0; i < chart->lineCount; ++i) {
    views::RenderKeyChartLine(*chart, i, line);
    ShowViewLine(line);
  }
}

}  // namespace

int ShowKeys(std::string_view logName, bool csv, std::string_view layout) {
  if (const std::string_view why = NameRefusal(logName); !why.empty()) {
    return NotRead(logName, why);
  }
  const console::Name keyName =
      records::KeyFileName(console::GivenName(logName));
  const std::string_view shownName(keyName.system.data());
  console::File file;
  const console::FileStatus status =
      console::OpenFile(file, keyName, console::FileMode::ReadOwn);
  if (status != console::FileStatus::Ok) {
    return NotRead(shownName, WhyNotRead(status),
                   status == console::FileStatus::NotFound ? NoKeysYet : "");
  }
  auto reader = std::make_unique<records::KeyReader>();
  auto block = std::make_unique<std::array<std::uint8_t, ReadBlockSize>>();
  if (ReadAsItWas(file, *block, [&](std::span<const std::uint8_t> bytes) {
        records::FeedKeys(*reader, bytes);
        return true;
      }) != ViewRead::Read) {
    return NotRead(shownName, WhyNotRead(console::FileStatus::Failed));
  }
  records::FinishKeys(*reader);
  if (csv) {
    ShowCsv(*reader);
  } else {
    ShowChart(*reader, layout);
  }
  console::FlushOutput();
  return console::ScreenTookAll() ? EXIT_SUCCESS : NotShown();
}

}  // namespace shell
