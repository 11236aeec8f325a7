// fuzz/history_fuzz.cpp: the log reader and the history chart on arbitrary
// file bytes.
//
// The first byte of an input sets the size of the blocks the log is fed in
// and the chart's language, the second the chart's width and glyphs; the
// rest is the log.  The reader
// must account for every line, read the same in blocks as at once, and keep
// only lines that the program's own formatters write again byte for byte
// from the record; the chart must keep to its width.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "console/formatting.hpp"
#include "console/language.hpp"
#include "console/messages.hpp"
#include "console/terminal.hpp"
#include "fuzz/fuzz_check.hpp"
#include "fuzz/view_input.hpp"
#include "records/calendar.hpp"
#include "records/log_reader.hpp"
#include "tests/chart_columns.hpp"
#include "views/history_chart.hpp"

namespace {

constexpr std::uint8_t Lf = 0x0A;
constexpr std::uint8_t EndOfFileMark = 0x1A;
constexpr console::Language ChartLanguages[] = {console::Language::Source,
                                                console::Language::English,
                                                console::Language::Japanese};

bool SameRecord(const records::PracticeRecord& a,
                const records::PracticeRecord& b) {
  return a.missRate == b.missRate && a.speed == b.speed &&
         a.minute == b.minute && a.loggedScore == b.loggedScore &&
         a.score == b.score;
}

// The log line of a record, as the practice writes it (without CR LF).
std::string LineOf(const records::PracticeRecord& r) {
  std::array<char, 4> score{};
  if (r.loggedScore < 100) {
    console::NumberToText(r.loggedScore, score, 3, false);
  } else {
    console::NumberToText(static_cast<std::uint16_t>(r.loggedScore % 1000),
                          score, 3, true);
  }
  std::array<char, console::RealTextSize> speed{};
  std::array<char, console::RealTextSize> missRate{};
  console::RealToText(r.speed / 10000.0, speed);
  console::RealToText(static_cast<double>(r.missRate) / 10000.0, missRate);
  // YYYY-MM-DDTHH:MM as the log has it: YY-MM-DD HH:MM.
  std::array<char, records::IsoDateTimeSize> iso{};
  const std::size_t n = records::IsoDate(r.minute, true, iso);
  FUZZ_CHECK(n == iso.size());
  const std::string_view time(iso.data(), n);
  const std::string date =
      std::string(time.substr(2, 8)) + " " + std::string(time.substr(11));
  return std::string(score.data()) + std::string(console::msg::LogPoints) +
         speed.data() + std::string(console::msg::LogSpeedUnit) +
         missRate.data() + std::string(console::msg::LogDateLead) + date;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  const std::optional<fuzz::ViewInput> in = fuzz::ReadViewInput(data, size);
  if (!in) return 0;
  const std::size_t block = in->block;
  const std::uint16_t width = in->width;
  const views::GlyphSet glyphs = in->glyphs;
  const console::Language language =
      ChartLanguages[in->first % std::size(ChartLanguages)];
  const std::span<const std::uint8_t> log = in->file;

  // At once, and in blocks.
  auto whole = std::make_unique<records::LogReader>();
  FUZZ_CHECK(records::Feed(*whole, log));
  FUZZ_CHECK(records::Finish(*whole));
  auto blocks = std::make_unique<records::LogReader>();
  for (std::size_t at = 0; at < log.size(); at += block) {
    FUZZ_CHECK(records::Feed(
        *blocks, log.subspan(at, std::min(block, log.size() - at))));
  }
  FUZZ_CHECK(records::Finish(*blocks));
  const records::PracticeRecords& practices = whole->practices;
  FUZZ_CHECK(practices.count == blocks->practices.count);
  for (std::size_t i = 0; i < practices.count; ++i) {
    FUZZ_CHECK(SameRecord(records::PracticeAt(practices, i),
                          records::PracticeAt(blocks->practices, i)));
  }
  FUZZ_CHECK(whole->skippedLines == blocks->skippedLines);
  FUZZ_CHECK(whole->dataTestLines == blocks->dataTestLines);
  FUZZ_CHECK(whole->dataTestLines <= whole->skippedLines);

  // Every line is a practice or skipped: the lines end at LF, a final 1Ah
  // is none, and the last may lack its LF.
  std::size_t length = log.size();
  if (length > 0 && log[length - 1] == EndOfFileMark) --length;
  const auto text = log.first(length);
  const auto lineFeeds =
      static_cast<std::size_t>(std::count(text.begin(), text.end(), Lf));
  const std::size_t lines =
      lineFeeds + (length > 0 && text[length - 1] != Lf ? 1u : 0u);
  FUZZ_CHECK(practices.count + whole->skippedLines == lines);

  // A practice line is exactly what the formatters write for its record.
  std::size_t next = 0;
  for (std::size_t start = 0; start < length;) {
    const auto* lf = static_cast<const std::uint8_t*>(
        std::memchr(text.data() + start, Lf, length - start));
    const std::size_t end =
        lf == nullptr ? length : static_cast<std::size_t>(lf - text.data());
    std::string_view line(reinterpret_cast<const char*>(text.data()) + start,
                          end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (next < practices.count &&
        LineOf(records::PracticeAt(practices, next)) == line) {
      ++next;
    }
    start = end + 1;
  }
  FUZZ_CHECK(next == practices.count);

  for (std::size_t i = 0; i < practices.count; ++i) {
    const records::PracticeRecord& r = records::PracticeAt(practices, i);
    FUZZ_CHECK(r.score % 1000 == r.loggedScore % 1000);
    FUZZ_CHECK(r.loggedScore >= 100 || r.score == r.loggedScore);
    FUZZ_CHECK(r.loggedScore < 1000 || r.score >= 1000);
    std::array<char, records::CsvRowSize> row{};
    const std::size_t n = records::CsvRow(r, row);
    FUZZ_CHECK(n <= row.size() && row[n - 1] == '\n');
  }

  auto chart = std::make_unique<views::HistoryChart>();
  views::PrepareChart(*whole, width, glyphs, language, *chart);
  views::ChartLine line;
  for (std::uint16_t i = 0; i < chart->lineCount; ++i) {
    views::RenderChartLine(*chart, i, line);
    FUZZ_CHECK(testing_support::ChartColumns(line) <= chart->width);
  }
  return 0;
}
