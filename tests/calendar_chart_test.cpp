// Tests of the calendar of the days practised: exact calendars of 0, 1, 30
// and 400 days of practice at 40, 80 and 132 columns, in both glyph sets
// and both languages, and the width every line keeps within.
//
// The golden calendars in tests/data/calendar/ are the bytes a terminal
// gets, as for the history's charts: ASCII glyphs with the program's CP932
// as a pipe receives it, block glyphs with UTF-8.  PNT_WRITE_GOLDEN=1
// writes them afresh instead of comparing (review the difference before a
// commit).
#include "views/calendar_chart.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "records/key_reader.hpp"
#include "view_lines.hpp"

namespace {

namespace fs = std::filesystem;

const fs::path DataDir = fs::path(__FILE__).parent_path() / "data" / "calendar";

// Today: Tuesday 2027-01-05, days since 1980.
constexpr std::uint32_t Today = 17171;
constexpr std::uint32_t MsPerMinute = 60000;

using Days = std::array<std::uint32_t, records::MaxDays>;

// The learner's days: none; today alone; the 30 days up to today; the 400
// up to today.  A day's minutes run through 0 to 24 by a fixed pattern
// (every ninth day 0: a day missed), against a goal of 15.
std::unique_ptr<Days> DaysOf(std::uint32_t count) {
  auto days = std::make_unique<Days>();
  for (std::uint32_t back = 0; back < count; ++back) {
    const std::uint32_t minutes = count == 1 ? 20 : (back * 7) % 25;
    (*days)[Today - back] = back % 9 == 4 ? 0 : minutes * MsPerMinute;
  }
  return days;
}

std::vector<std::string> Lines(const views::CalendarChart& chart) {
  return testing_support::ViewLines(
      chart.lineCount, chart.glyphs,
      [&chart](std::uint16_t i, views::ChartLine& line) {
        views::RenderCalendarLine(chart, i, line);
      });
}

// The columns a line takes on a terminal: a CP932 byte or a UTF-8
// character each, but two for a CP932 double-byte or a CJK character.
std::size_t Columns(const std::string& line, views::GlyphSet glyphs) {
  std::size_t columns = 0;
  for (std::size_t i = 0; i < line.size();) {
    const auto b = static_cast<unsigned char>(line[i]);
    if (glyphs == views::GlyphSet::Ascii) {
      const bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
      columns += lead ? 2 : 1;
      i += lead ? 2 : 1;
    } else {
      const std::size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
      // Box drawing, blocks and shades (U+25xx) take one column; the
      // labels' kana and kanji two.
      const bool box = n == 3 && b == 0xE2;
      columns += n == 3 && !box ? 2 : 1;
      i += n;
    }
  }
  return columns;
}

TEST(CalendarChart, DrawsTheDaysExactly) {
  const bool write = std::getenv("PNT_WRITE_GOLDEN") != nullptr;
  for (const std::uint32_t count : {0u, 1u, 30u, 400u}) {
    const std::unique_ptr<Days> days = DaysOf(count);
    for (const std::uint16_t width :
         {std::uint16_t{40}, std::uint16_t{80}, std::uint16_t{132}}) {
      for (const views::GlyphSet glyphs :
           {views::GlyphSet::Ascii, views::GlyphSet::Blocks}) {
        for (const console::Language language :
             {console::Language::Source, console::Language::English}) {
          const std::string name =
              std::to_string(count) + "-days-" + std::to_string(width) +
              (glyphs == views::GlyphSet::Ascii ? "-ascii" : "-blocks") +
              (language == console::Language::English ? "-en" : "") + ".txt";
          SCOPED_TRACE(name);
          auto chart = std::make_unique<views::CalendarChart>();
          views::PrepareCalendar(*days, Today, 15, width, glyphs, language,
                                 *chart);
          std::string screen;
          for (const std::string& line : Lines(*chart)) {
            EXPECT_LE(Columns(line, glyphs), width) << line;
            screen += line + "\r\n";
          }
          const fs::path golden = DataDir / name;
          if (write) {
            std::ofstream(golden, std::ios::binary) << screen;
            continue;
          }
          std::ifstream in(golden, std::ios::binary);
          ASSERT_TRUE(in.good()) << golden;
          EXPECT_EQ(screen,
                    std::string(std::istreambuf_iterator<char>(in), {}));
        }
      }
    }
  }
}

TEST(CalendarChart, TheLatestWeekEndsWithTodayAndTheRunsAreTold) {
  const std::unique_ptr<Days> days = DaysOf(30);
  auto chart = std::make_unique<views::CalendarChart>();
  views::PrepareCalendar(*days, Today, 15, 80, views::GlyphSet::Ascii,
                         console::Language::English, *chart);
  // 39 weeks at 80 columns, the last the week of Monday 2027-01-04.
  EXPECT_EQ(chart->weeks, 39);
  EXPECT_EQ(chart->firstDay + 38 * 7, Today - 1);
  const std::vector<std::string> lines = Lines(*chart);
  ASSERT_EQ(lines.size(), 13u);
  // Monday and Tuesday of this week drawn; Wednesday to Sunday to come.
  EXPECT_EQ(lines[2].substr(lines[2].size() - 2), " :");  // Mo: 7 minutes
  EXPECT_EQ(lines[3].substr(lines[3].size() - 2), " .");  // Tu: 0 minutes
  EXPECT_EQ(lines[4].size() + 2, lines[3].size());
  EXPECT_EQ(lines[11], "Current run: 0 days");
}

}  // namespace
