// shell/history_view.cpp: the history of the result log, as a chart or CSV.
#include "shell/history_view.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <span>

#include "console/clock.hpp"
#include "console/files.hpp"
#include "console/name.hpp"
#include "console/process.hpp"
#include "console/screen.hpp"
#include "console/time_units.hpp"
#include "records/goal_days.hpp"
#include "records/key_file.hpp"
#include "records/key_reader.hpp"
#include "records/log_reader.hpp"
#include "records/result_log.hpp"
#include "shell/report.hpp"
#include "views/calendar_chart.hpp"
#include "views/history_chart.hpp"

namespace shell {

namespace {

// Said under the error line to a person at a terminal when the folder has
// no log yet.
constexpr std::string_view NoLogYet =
    "pnt: each finished practice adds a line to the log, while L has a name "
    "for it\n";

void ShowCsvRows(records::LogReader& reader) {
  std::array<char, records::CsvRowSize> row;
  for (const records::PracticeRecord& r : reader.practices) {
    console::WriteText(std::span(row).first(records::CsvRow(r, row)));
  }
  reader.practices.clear();  // a row shown is a record no longer needed
}

// The key file beside the log called name, read with the time of the
// practices in the week that ends with the latest of the log's: nothing
// when there is no practice or the key file cannot be read.
std::unique_ptr<records::KeyReader> ReadPracticeDays(
    std::string_view name, const records::LogReader& log,
    std::span<std::uint8_t> block) {
  if (log.practices.empty()) return nullptr;
  console::File file;
  if (console::OpenFile(file, records::KeyFileName(console::GivenName(name)),
                        console::FileMode::ReadOwn) !=
      console::FileStatus::Ok) {
    return nullptr;
  }
  auto keys = std::make_unique<records::KeyReader>();
  const std::uint32_t lastDay =
      records::Summarise(log.practices).lastMinute / console::MinutesPerDay;
  keys->weekLastDay = lastDay;
  keys->weekFirstDay = lastDay - std::min(lastDay, console::DaysPerWeek - 1);
  if (ReadAsItWas(file, block, [&](std::span<const std::uint8_t> bytes) {
        records::FeedKeys(*keys, bytes);
        return true;
      }) != ViewRead::Read) {
    return nullptr;
  }
  records::FinishKeys(*keys);
  return keys;
}

// The calendar of the days practised, as the key file tells them, up to
// today.
void ShowCalendar(const records::KeyReader& keys, std::uint16_t goalMinutes) {
  console::DateTime now;
  console::GetDateTime(now);
  const std::optional<std::uint32_t> today = records::DayOf(now);
  if (!today) return;
  auto chart = std::make_unique<views::CalendarChart>();
  views::PrepareCalendar(keys.dayMs, *today, goalMinutes, ViewWidth(),
                         ViewGlyphs(), console::ScreenLanguage(), *chart);
  views::ChartLine line;
  ShowViewLine(line);
  for (std::uint16_t i = 0; i < chart->lineCount; ++i) {
    views::RenderCalendarLine(*chart, i, line);
    ShowViewLine(line);
  }
}

void ShowChart(const records::LogReader& reader,
               std::optional<std::uint64_t> lastWeekMs) {
  auto chart = std::make_unique<views::HistoryChart>();
  views::PrepareChart(reader, ViewWidth(), ViewGlyphs(),
                      console::ScreenLanguage(), *chart, lastWeekMs);
  views::ChartLine line;
  for (std::uint16_t i = 0; i < chart->lineCount; ++i) {
    views::RenderChartLine(*chart, i, line);
    ShowViewLine(line);
  }
}

}  // namespace

int ShowHistory(std::string_view name, bool csv,
                std::optional<std::uint16_t> goalMinutes) {
  if (const std::string_view why = NameRefusal(name); !why.empty()) {
    return NotRead(name, why);
  }
  console::File file;
  const console::FileStatus status = console::OpenFile(
      file, console::GivenName(name), console::FileMode::ReadOwn);
  if (status != console::FileStatus::Ok) {
    const int code = NotRead(name, WhyNotRead(status));
    if (status == console::FileStatus::NotFound &&
        name == records::DefaultLogName &&
        console::StreamIsTerminal(console::Stream::Error)) {
      static_cast<void>(
          console::WriteToStream(console::Stream::Error, NoLogYet));
    }
    return code;
  }
  // The log as long as it is now: what another program adds meanwhile waits
  // for the next view, and a file that says it is empty (a file of the
  // system's that would wait for more, as /proc/kmsg) is not read at all.
  auto reader = std::make_unique<records::LogReader>();
  auto block = std::make_unique<std::array<std::uint8_t, ReadBlockSize>>();
  if (csv) console::WriteText(records::CsvHeader);
  switch (ReadAsItWas(file, *block, [&](std::span<const std::uint8_t> bytes) {
    records::Feed(*reader, bytes);
    if (csv) ShowCsvRows(*reader);
    return console::ScreenTookAll();
  })) {
  case ViewRead::Stopped: return NotShown();
  case ViewRead::Failed:
    return NotRead(name, WhyNotRead(console::FileStatus::Failed));
  case ViewRead::Read: break;
  }
  records::Finish(*reader);
  if (csv) {
    ShowCsvRows(*reader);
  } else {
    const std::unique_ptr<records::KeyReader> keys =
        ReadPracticeDays(name, *reader, *block);
    ShowChart(*reader, keys ? std::optional(keys->weekMs) : std::nullopt);
    // The calendar is for a person: a script that reads the view gets it
    // only by asking for a goal.
    if (keys && (goalMinutes || console::ScreenIsTerminal())) {
      ShowCalendar(*keys, goalMinutes.value_or(records::DefaultGoalMinutes));
    }
  }
  console::FlushOutput();
  return console::ScreenTookAll() ? EXIT_SUCCESS : NotShown();
}

}  // namespace shell
