// bench/history_bench.cpp: the history of a long result log.
//
// A log of range(0) practice lines, as the practice writes them (about 58
// bytes each: 58 MB for a million), read through the real file layer in
// blocks, then charted at 80 columns; beside it `wc -l` on the same file.
#include <map>

#include "bench_support.hpp"
#include "console/formatting.hpp"
#include "console/messages.hpp"
#include "records/log_reader.hpp"
#include "views/history_chart.hpp"

namespace {

constexpr std::size_t ReadBlock = 64 * 1024;
constexpr std::uint16_t ChartWidth = 80;

struct LogFile {
  std::string path;
  std::string bestSpeed;  // the text of the fastest line written
};

std::string RealText(double x) {
  std::array<char, console::RealTextSize> text{};
  console::RealToText(x, text);
  return text.data();
}

// Practice i: speeds from 150 to 450 and miss rates from 0 to 6 % that
// wander, a practice every 17 minutes from 2001 on, each line as the
// practice writes it.
const LogFile& PracticeLog(std::size_t practices) {
  static std::map<std::size_t, LogFile> files;
  auto [it, added] = files.try_emplace(practices);
  if (!added) return it->second;
  LogFile& file = it->second;
  file.path =
      bench::DiskScratch().Path("pnt-" + std::to_string(practices) + ".log");
  std::ofstream out(file.path, std::ios::binary);
  std::uint32_t minute = 0;
  double best = 0.0;
  for (std::size_t i = 0; i < practices; ++i) {
    const auto typed = static_cast<std::uint16_t>(610 + i % 671);
    const auto misses = static_cast<std::uint16_t>(i * 7 % 41);
    const auto seconds = static_cast<std::uint16_t>(90 + i * 13 % 151);
    const double speed = 60.0 * typed / seconds;
    const double missRate = 100.0 * misses / typed;
    const auto score = static_cast<std::uint16_t>(
        missRate < 10.0 ? speed * (10.0 - missRate) / 10.0 : 0.0);
    std::array<char, 4> scoreText{};
    console::NumberToText(score, scoreText, 3, false);
    // Days of a calendar whose months have 28 days: every date is real.
    minute += 17;
    const std::uint32_t day = minute / 1440;
    char date[32];
    std::snprintf(date, sizeof date, "%02u-%02u-%02u %02u:%02u",
                  1 + day / 336 % 79, 1 + day / 28 % 12, 1 + day % 28,
                  minute % 1440 / 60, minute % 60);
    out << scoreText.data() << console::msg::LogPoints << RealText(speed)
        << console::msg::LogSpeedUnit << RealText(missRate)
        << console::msg::LogDateLead << date << "\r\n";
    best = std::max(best, speed);
  }
  file.bestSpeed = RealText(best);
  return file;
}

// Reads the log of range(0) lines and charts it, each time afresh: every
// line must be a practice, and the best speed the one written.
void BM_HistoryChart(benchmark::State& state) {
  const auto practices = static_cast<std::size_t>(state.range(0));
  const LogFile& log = PracticeLog(practices);
  std::array<std::uint8_t, ReadBlock> block{};
  std::size_t bytes = 0;
  std::size_t lines = 0;
  auto chart = std::make_unique<views::HistoryChart>();
  views::ChartLine line;
  for (auto _ : state) {
    console::File file;
    if (console::OpenFile(file, console::GivenName(log.path),
                          console::FileMode::Read) != console::FileStatus::Ok) {
      state.SkipWithError("the log does not open");
      return;
    }
    auto reader = std::make_unique<records::LogReader>();
    bytes = 0;
    bool kept = true;
    for (std::size_t n; (n = console::ReadBytes(file, block)) > 0;) {
      kept = records::Feed(*reader, std::span(block).first(n)) && kept;
      bytes += n;
    }
    console::CloseFile(file);
    kept = records::Finish(*reader) && kept;
    views::PrepareChart(*reader, ChartWidth, views::GlyphSet::Ascii,
                        console::Language::Source, *chart);
    for (std::uint16_t i = 0; i < chart->lineCount; ++i) {
      views::RenderChartLine(*chart, i, line);
      benchmark::DoNotOptimize(line.bytes.data());
    }
    lines = chart->lineCount;
    if (!kept || reader->practices.count != practices ||
        reader->skippedLines != 0 ||
        RealText(chart->summary.bestSpeed / 1e4) != log.bestSpeed) {
      state.SkipWithError("the log read back wrong");
      return;
    }
  }
  bench::SetBytesPerIteration(state, bytes);
  // Run alone (--benchmark_filter), this is the peak of charting the log.
  state.counters["peak_rss_KiB"] = bench::PeakRssKib();
  state.counters["log_MB"] = static_cast<double>(bytes) / 1e6;
  state.SetLabel(std::to_string(lines) + " chart lines");
}
BENCHMARK(BM_HistoryChart)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// `wc -l` on the same log.
void BM_WcLines(benchmark::State& state) {
  const LogFile& log = PracticeLog(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    if (!bench::RunInCLocale({"wc", "-l", log.path})) {
      state.SkipWithError("wc -l failed");
      break;
    }
  }
}
BENCHMARK(BM_WcLines)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

PNT_BENCHMARK_MAIN();
