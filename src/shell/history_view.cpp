// shell/history_view.cpp: the history of the result log, as a chart or CSV.
#include "shell/history_view.hpp"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <utility>

#include "console/clock.hpp"
#include "console/files.hpp"
#include "console/memory.hpp"
#include "console/name.hpp"
#include "console/process.hpp"
#include "console/screen.hpp"
#include "records/goal_days.hpp"
#include "records/key_file.hpp"
#include "records/key_reading.hpp"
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

// The CSV's rows of the records read, with its header before the first
// rows shown: nothing is shown of a log that finds no room.
void ShowCsvRows(records::LogReader& reader, bool& headerShown) {
  if (!std::exchange(headerShown, true)) {
    console::WriteText(records::CsvHeader);
  }
  std::array<char, records::CsvRowSize> row;
  for (std::size_t i = 0; i < reader.practices.count; ++i) {
    console::WriteText(std::span(row).first(
        records::CsvRow(records::PracticeAt(reader.practices, i), row)));
  }
  records::Empty(reader.practices);  // a row shown is a record no longer needed
}

// The key file keyFile, read into keys with the time of the practices in
// the week that ends with the latest of the log's (which has one).
records::KeyRead ReadPracticeDays(const console::Name& keyFile,
                                  const records::LogReader& log,
                                  records::KeyReading& keys) {
  const records::WeekDays week =
      records::WeekEndingOn(records::Summarise(log.practices).lastMinute);
  keys.weekFirstDay = week.first;
  keys.weekLastDay = week.last;
  return records::ReadKeys(keys, keyFile);
}

// The calendar of the days practised, as the key file tells them, up to
// today.  False when there is no room for it.
bool ShowCalendar(const records::KeyReader& keys, std::uint16_t goalMinutes) {
  console::DateTime now;
  console::GetDateTime(now);
  const std::optional<std::uint32_t> today = records::DayOf(now);
  if (!today) return true;
  const auto taken = console::TakeZeroed<views::CalendarChart>();
  if (taken.value == nullptr) return false;
  views::CalendarChart* const chart = taken.value;
  views::PrepareCalendar(keys.dayMs, *today, goalMinutes, ViewWidth(),
                         ViewGlyphs(), console::ScreenLanguage(), *chart);
  views::ChartLine line;
  ShowViewLine(line);
  for (std::uint16_t i = 0; i < chart->lineCount; ++i) {
    views::RenderCalendarLine(*chart, i, line);
    ShowViewLine(line);
  }
  return true;
}

// False when there is no room for the chart.  Through the pager when
// paging allows it and the chart, with the calendar when one follows (a
// blank line and at most MaxCalendarLines), is longer than the screen.
bool ShowChart(const records::LogReader& reader,
               std::optional<std::uint64_t> lastWeekMs, bool calendarFollows,
               Paging paging) {
  const auto taken = console::TakeZeroed<views::HistoryChart>();
  if (taken.value == nullptr) return false;
  views::HistoryChart* const chart = taken.value;
  views::PrepareChart(reader, ViewWidth(), ViewGlyphs(),
                      console::ScreenLanguage(), *chart, lastWeekMs);
  constexpr auto CalendarRows =
      static_cast<std::uint32_t>(1 + views::MaxCalendarLines);
  PageView(paging, chart->lineCount + (calendarFollows ? CalendarRows : 0u));
  views::ChartLine line;
  for (std::uint16_t i = 0; i < chart->lineCount; ++i) {
    views::RenderChartLine(*chart, i, line);
    ShowViewLine(line);
  }
  return true;
}

}  // namespace

int ShowHistory(std::string_view name, bool csv,
                std::optional<std::uint16_t> goalMinutes, Paging paging) {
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
  records::LogReader reader;
  auto block = console::TakeZeroed<std::array<std::uint8_t, ReadBlockSize>>();
  if (block.value == nullptr) return NotRead(name, NoRoom);
  if (csv) PageView(paging, 0);
  bool headerShown = false;
  switch (
      ReadAsItWas(file, *block.value, [&](std::span<const std::uint8_t> bytes) {
        if (!records::Feed(reader, bytes)) return false;
        if (csv) ShowCsvRows(reader, headerShown);
        return console::ScreenTookAll();
      })) {
  case ViewRead::Stopped:
    return reader.outOfMemory ? NotRead(name, NoRoom) : NotShown();
  case ViewRead::Failed:
    return NotRead(name, WhyNotRead(console::FileStatus::Failed));
  case ViewRead::Read: break;
  }
  if (!records::Finish(reader)) return NotRead(name, NoRoom);
  if (csv) {
    ShowCsvRows(reader, headerShown);
  } else {
    block.Release();  // the room of what follows, when memory is short
    // The week's time and the calendar are left out when the key file is
    // missing or cannot be read, never for want of room: that is the
    // view's, as the chart's own is.
    records::KeyReading keys;
    const records::KeyRead keyRead =
        reader.practices.count == 0
            ? records::KeyRead::NotFound
            : ReadPracticeDays(records::KeyFileName(console::GivenName(name)),
                               reader, keys);
    if (keyRead == records::KeyRead::OutOfMemory) {
      return NotRead(name, NoRoom);
    }
    const bool read = keyRead == records::KeyRead::Read;
    // The calendar is for a person: a script that reads the view gets it
    // only by asking for a goal.
    const bool calendar = read && (goalMinutes || console::ScreenIsTerminal());
    if (!ShowChart(
            reader,
            read ? std::optional(keys.reader.value->weekMs) : std::nullopt,
            calendar, paging)) {
      return NotRead(name, NoRoom);
    }
    if (calendar &&
        !ShowCalendar(*keys.reader.value,
                      goalMinutes.value_or(records::DefaultGoalMinutes))) {
      return NotRead(name, NoRoom);
    }
  }
  console::FlushOutput();
  return console::ScreenTookAll() ? EXIT_SUCCESS : NotShown();
}

}  // namespace shell
