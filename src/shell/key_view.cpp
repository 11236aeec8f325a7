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
#include "practice/chart_line.hpp"
#include "practice/key_chart.hpp"
#include "practice/key_file.hpp"
#include "practice/key_history.hpp"
#include "shell/command_line.hpp"
#include "shell/report.hpp"

namespace shell {

namespace {

// After the line that tells of a key file that is not there.
constexpr std::string_view NoKeysYet =
    "; key data is kept from the next practice with the log on";

void ShowCsv(const practice::KeyReader& reader) {
  console::WriteText(practice::KeyCsvHeader);
  std::array<char, practice::KeyCsvRowSize> row;
  for (std::size_t entry = 0; entry < practice::KeyCsvEntries; ++entry) {
    console::WriteText(
        std::span(row).first(practice::KeyCsvRow(reader, entry, row)));
  }
}

void ShowChart(const practice::KeyReader& reader, std::string_view layout) {
  auto chart = std::make_unique<practice::KeyChart>();
  practice::PrepareKeyChart(
      reader, ViewWidth(), ViewGlyphs(), console::ScreenHasColour(),
      layout == UsLayoutName ? practice::KeyboardLayout::Us
                             : practice::KeyboardLayout::Jis,
      console::ScreenLanguage(), *chart);
  practice::ChartLine line;
  for (std::uint16_t i = 0; i < chart->lineCount; ++i) {
    practice::RenderKeyChartLine(*chart, i, line);
    ShowViewLine(line);
  }
}

}  // namespace

int ShowKeys(std::string_view logName, bool csv, std::string_view layout) {
  if (const std::string_view why = NameRefusal(logName); !why.empty()) {
    return NotRead(logName, why);
  }
  const console::Name keyName =
      practice::KeyFileName(console::GivenName(logName));
  const std::string_view shownName(keyName.system.data());
  console::File file;
  const console::FileStatus status =
      console::OpenFile(file, keyName, console::FileMode::ReadOwn);
  if (status != console::FileStatus::Ok) {
    return NotRead(shownName, WhyNotRead(status),
                   status == console::FileStatus::NotFound ? NoKeysYet : "");
  }
  auto reader = std::make_unique<practice::KeyReader>();
  auto block = std::make_unique<std::array<std::uint8_t, ReadBlockSize>>();
  if (ReadAsItWas(file, *block, [&](std::span<const std::uint8_t> bytes) {
        practice::FeedKeys(*reader, bytes);
        return true;
      }) != ViewRead::Read) {
    return NotRead(shownName, WhyNotRead(console::FileStatus::Failed));
  }
  practice::FinishKeys(*reader);
  if (csv) {
    ShowCsv(*reader);
  } else {
    ShowChart(*reader, layout);
  }
  console::FlushOutput();
  return console::ScreenTookAll() ? EXIT_SUCCESS : NotShown();
}

}  // namespace shell
