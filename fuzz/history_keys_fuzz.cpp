// fuzz/history_keys_fuzz.cpp: the history's summary with the key file
// beside the log, both of arbitrary bytes.
//
// The first byte of an input sets the size of the blocks the files are fed
// in and the chart's language, the second the chart's width and glyphs;
// the next byte splits the rest into the log and the key file (its value in
// 256ths of the rest is the log's).  The week's time must read the same in
// blocks as at once, lie within all the practices' time, cover seven days
// at most, and show no more minutes a day than a day has; the chart must
// keep to its width.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <span>

#include "console/language.hpp"
#include "console/time_units.hpp"
#include "fuzz/fuzz_check.hpp"
#include "fuzz/view_input.hpp"
#include "records/key_reader.hpp"
#include "records/log_reader.hpp"
#include "tests/chart_columns.hpp"
#include "views/history_chart.hpp"

namespace {

constexpr console::Language ChartLanguages[] = {console::Language::Source,
                                                console::Language::English,
                                                console::Language::Japanese};
constexpr std::size_t SplitUnits = 256;
constexpr std::uint64_t WeekMs = std::uint64_t{console::DaysPerWeek} *
                                 console::MinutesPerDay * console::MsPerMinute;

// The key file read in blocks of block bytes, for the week that ends with
// lastMinute.
std::unique_ptr<records::KeyReader> ReadKeys(std::span<const std::uint8_t> file,
                                             std::size_t block,
                                             std::uint32_t lastMinute) {
  auto keys = std::make_unique<records::KeyReader>();
  const records::WeekDays week = records::WeekEndingOn(lastMinute);
  keys->weekFirstDay = week.first;
  keys->weekLastDay = week.last;
  for (std::size_t at = 0; at < file.size(); at += block) {
    records::FeedKeys(*keys,
                      file.subspan(at, std::min(block, file.size() - at)));
  }
  records::FinishKeys(*keys);
  return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  const std::optional<fuzz::ViewInput> in = fuzz::ReadViewInput(data, size);
  if (!in || in->file.empty()) return 0;
  const std::span<const std::uint8_t> rest = in->file.subspan(1);
  const std::size_t logSize = rest.size() * in->file[0] / SplitUnits;
  const std::span<const std::uint8_t> log = rest.first(logSize);
  const std::span<const std::uint8_t> keyFile = rest.subspan(logSize);

  auto reader = std::make_unique<records::LogReader>();
  FUZZ_CHECK(records::Feed(*reader, log));
  FUZZ_CHECK(records::Finish(*reader));
  if (reader->practices.count == 0) return 0;  // the view reads no key file
  const std::uint32_t lastMinute =
      records::Summarise(reader->practices).lastMinute;

  const auto whole = ReadKeys(keyFile, keyFile.size() + 1, lastMinute);
  const auto blocks = ReadKeys(keyFile, in->block, lastMinute);
  FUZZ_CHECK(whole->weekMs == blocks->weekMs);
  FUZZ_CHECK(whole->practiceMs == blocks->practiceMs);
  FUZZ_CHECK(whole->weekMs <= whole->practiceMs);
  FUZZ_CHECK(whole->weekLastDay == lastMinute / console::MinutesPerDay);
  FUZZ_CHECK(whole->weekLastDay - whole->weekFirstDay < console::DaysPerWeek);

  auto chart = std::make_unique<views::HistoryChart>();
  views::PrepareChart(*reader, in->width, in->glyphs,
                      ChartLanguages[in->first % std::size(ChartLanguages)],
                      *chart, whole->weekMs);
  FUZZ_CHECK(chart->lastWeekMs && *chart->lastWeekMs <= WeekMs);
  views::ChartLine line;
  for (std::uint16_t i = 0; i < chart->lineCount; ++i) {
    views::RenderChartLine(*chart, i, line);
    FUZZ_CHECK(testing_support::ChartColumns(line) <= chart->width);
  }
  return 0;
}
