// bench/key_file_bench.cpp: the keys view of a long key file, and the
// focus found in it.
//
// A key file of range(0) practices, each ten lines of the full model's
// text typed through the practice's own step with made-up times and wrong
// keys, written by the practice's own writer (about 4 kB a practice: 40 MB
// for 10,000); then read through the real file layer in blocks, and its
// view laid out and drawn at 80 columns, as pnt --keys does; or read by
// pnt --focus at start-up and its choice prepared.
#include <map>
#include <memory>

#include "bench_support.hpp"
#include "coach/focus.hpp"
#include "practice/typing.hpp"
#include "records/key_file.hpp"
#include "records/key_reader.hpp"
#include "records/key_reading.hpp"
#include "text/generator.hpp"
#include "text/weighting.hpp"
#include "views/key_chart.hpp"

namespace {

constexpr std::size_t ReadBlock = 64 * 1024;
constexpr std::uint16_t ViewWidth = 80;

struct KeyFile {
  std::string path;
  std::size_t bytes = 0;
};

// The keys of one practice: each key 120 to 370 ms after the one before
// (the first of a line after 600 ms more), now and then a wrong key first,
// and a pause of 11 s in every practice or so.
void TypePractice(const model::MarkovModel& m, model::ContextWindow& window,
                  text::SentenceFlags& flags, text::RandomState& random,
                  std::uint32_t& noise, practice::Practice& p) {
  std::uint64_t atMs = 0;
  for (int n = 0; n < practice::LineCount; ++n) {
    std::array<char, bench::LineSize> line{};
    const std::uint16_t length =
        text::GenerateLine(m, window, flags, random, line);
    practice::StartLine(p, std::string_view(line.data(), length), {}, atMs);
    atMs += 600;
    for (std::uint16_t i = 0; i <= length; ++i) {
      noise = noise * 1103515245u + 12345u;  // a generator of the C library's
      const std::uint32_t draw = noise >> 16;
      atMs += 120 + draw % 251 + (draw % 613 == 0 ? 11000 : 0);
      const auto key =
          i < length ? static_cast<std::uint8_t>(line[i]) : std::uint8_t{0x0D};
      // c, d and u come half again as slow as the rest: the weak keys that
      // a focus finds.
      if (key == 'c' || key == 'd' || key == 'u') atMs += 125;
      if (draw % 37 == 0) {
        static_cast<void>(practice::TypeKey(p, {.key = '#', .atMs = atMs}));
      }
      static_cast<void>(practice::TypeKey(p, {.key = key, .atMs = atMs}));
    }
  }
}

const KeyFile& PracticeKeys(std::size_t practices) {
  static std::map<std::size_t, KeyFile> files;
  auto [it, added] = files.try_emplace(practices);
  if (!added) return it->second;
  KeyFile& file = it->second;
  file.path =
      bench::DiskScratch().Path("pnt-" + std::to_string(practices) + ".key");
  std::ofstream out(file.path, std::ios::binary);
  out << records::KeyFileFormat << records::KeyFileVersion << "\r\n";
  const model::MarkovModel& m = *bench::TheFullModel().m;
  model::ContextWindow window = bench::TheFullModel().window;
  text::SentenceFlags flags;
  text::RandomState random = 12345;
  std::uint32_t noise = 1;
  auto line = std::make_unique<std::array<char, records::MaxKeyLineSize>>();
  for (std::size_t i = 0; i < practices; ++i) {
    auto p = std::make_unique<practice::Practice>();
    TypePractice(m, window, flags, random, noise, *p);
    // A practice every 7 hours from 2001 on.
    const std::uint32_t hours = static_cast<std::uint32_t>(i * 7);
    const console::DateTime at{
        .year = static_cast<std::uint16_t>(2001 + hours / (24 * 336)),
        .month = static_cast<std::uint16_t>(1 + hours / (24 * 28) % 12),
        .day = static_cast<std::uint16_t>(1 + hours / 24 % 28),
        .hour = static_cast<std::uint16_t>(hours % 24),
        .minute = 30,
        .second = 15};
    const std::size_t n = records::KeyLine(p->keys, at, {}, *line);
    out.write(line->data(), static_cast<std::streamsize>(n));
    file.bytes += n;
  }
  return file;
}

// Reads the key file of range(0) practices and draws its view, each time
// afresh: every line must be a practice, and the view must have its ten
// weakest characters.
void BM_KeysView(benchmark::State& state) {
  const auto practices = static_cast<std::size_t>(state.range(0));
  const KeyFile& keys = PracticeKeys(practices);
  std::array<std::uint8_t, ReadBlock> block{};
  auto chart = std::make_unique<views::KeyChart>();
  views::ChartLine line;
  for (auto _ : state) {
    console::File file;
    if (console::OpenFile(file, console::GivenName(keys.path),
                          console::FileMode::Read) != console::FileStatus::Ok) {
      state.SkipWithError("the key file does not open");
      return;
    }
    auto reader = std::make_unique<records::KeyReader>();
    for (std::size_t n; (n = console::ReadBytes(file, block)) > 0;) {
      records::FeedKeys(*reader, std::span(block).first(n));
    }
    console::CloseFile(file);
    records::FinishKeys(*reader);
    views::PrepareKeyChart(*reader, ViewWidth, views::GlyphSet::Ascii, false,
                           practice::KeyboardLayout::Jis,
                           console::Language::Source, *chart);
    for (std::uint16_t i = 0; i < chart->lineCount; ++i) {
      views::RenderKeyChartLine(*chart, i, line);
      benchmark::DoNotOptimize(line.bytes.data());
    }
    if (reader->practices != practices || reader->skippedLines != 0 ||
        chart->tables.weakCharCount != views::ShownEntries) {
      state.SkipWithError("the key file read back wrong");
      return;
    }
  }
  bench::SetBytesPerIteration(state, keys.bytes);
  // Run alone (--benchmark_filter), this is the peak of the view.
  state.counters["peak_rss_KiB"] = bench::PeakRssKib();
  state.counters["file_MB"] = static_cast<double>(keys.bytes) / 1e6;
}
BENCHMARK(BM_KeysView)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// What a focus run costs before its first menu: the key file of range(0)
// practices read whole, as pnt --focus reads it at start-up, its focus
// found, and the full model's choice prepared with its weights, as the
// practice's start does.  The made-up times leave c, d and u slower than
// the median: there must be a focus.
void BM_ReadFocus(benchmark::State& state) {
  const auto practices = static_cast<std::size_t>(state.range(0));
  const KeyFile& keys = PracticeKeys(practices);
  auto scratch = std::make_unique<text::ChoiceScratch>();
  auto table = std::make_unique<text::ChoiceTable>();
  for (auto _ : state) {
    records::KeyReading reading;
    coach::Focus focus;
    if (records::ReadKeys(reading, console::GivenName(keys.path)) !=
            records::KeyRead::Read ||
        coach::FindFocus(reading.reader.value->chars,
                         reading.reader.value->pairs,
                         focus) != coach::FocusStatus::Favoured ||
        text::PrepareChoice(*bench::TheFullModel().m, focus.weights,
                            text::EveryCode, *scratch,
                            *table) != text::ChoiceStatus::Ready) {
      state.SkipWithError("no focus was found and prepared");
      return;
    }
    benchmark::DoNotOptimize(table->below.data());
  }
  bench::SetBytesPerIteration(state, keys.bytes);
}
BENCHMARK(BM_ReadFocus)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

PNT_BENCHMARK_MAIN();
