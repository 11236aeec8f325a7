// bench/text_place_bench.cpp: where the latest page of a text file began,
// read from a key file of 100,000 practices.
//
// A run of pnt --text reads the key file from its end back at start-up and
// stops at the file's latest page (records/text_place).  The key file holds
// 100,000 practices of English as the program writes them (about 1 kB a
// line); the file's latest page is its last line, or 1,000 practices back,
// or nowhere, which reads the whole file.  Each case checks the page it
// found and prints the time of one reading.
#include <benchmark/benchmark.h>

#include <array>
#include <string>

#include "bench_support.hpp"
#include "records/key_file.hpp"
#include "records/text_place.hpp"

namespace {

constexpr int Practices = 100000;

// A practice of English's letters: every small letter and its pairs after
// a few others, as a learner's practice makes them.
std::string PracticeLine(const records::KeyLineMode& mode) {
  practice::PracticeKeys keys;
  for (practice::KeyIndex due = practice::FirstSmall;
       due < practice::FirstCapital; ++due) {
    for (practice::KeyIndex before = practice::FirstSmall; before < 8;
         ++before) {
      *practice::MeetPair(keys.pairs, before, due) = {3, 1, 0, 600};
    }
  }
  keys.practiceMs = 60000;
  std::array<char, records::MaxKeyLineSize> out{};
  return {out.data(),
          records::KeyLine(keys, {2026, 12, 21, 9, 0, 0}, mode, out)};
}

// The key file, with the text's page back practices from its end (none
// when back is Practices).
const std::string& KeyFile(int back) {
  static std::array<std::string, 3> paths;
  const std::size_t slot = back == 0 ? 0 : back == Practices ? 2 : 1;
  if (!paths[slot].empty()) return paths[slot];
  const std::string normal = PracticeLine({});
  const std::string text = PracticeLine(
      {.name = records::TextMode,
       .text = {.file = "notes.txt", .line = 41, .column = 0, .sum = 1}});
  std::string bytes = "# pnt keys 1\r\n";
  bytes.reserve(normal.size() * Practices + 64);
  for (int n = Practices - 1; n >= 0; --n) {
    bytes += n == back ? text : normal;
  }
  paths[slot] = bench::DiskScratch().Path("keys" + std::to_string(slot));
  bench::WriteFile(paths[slot], bytes);
  return paths[slot];
}

void BM_LatestPage(benchmark::State& state) {
  const int back = static_cast<int>(state.range(0));
  const console::Name name = console::GivenName(KeyFile(back));
  records::PlaceRead read = records::PlaceRead::Failed;
  records::TextPage page;
  for (auto _ : state) {
    read = records::ReadLatestPage(name, "notes.txt", page);
    benchmark::DoNotOptimize(page);
  }
  const bool right = back == Practices
                         ? read == records::PlaceRead::None
                         : read == records::PlaceRead::Found && page.line == 41;
  if (!right) state.SkipWithError("the wrong page");
  state.counters["file_MB"] =
      static_cast<double>(bench::ReadWholeFile(KeyFile(back)).size()) / 1e6;
}
BENCHMARK(BM_LatestPage)
    ->Arg(0)
    ->Arg(1000)
    ->Arg(Practices)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
