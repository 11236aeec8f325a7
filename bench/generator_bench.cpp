// bench/generator_bench.cpp: practice lines from a full model.
#include "bench_support.hpp"
#include "practice/generator.hpp"

namespace {

constexpr std::size_t LineSize = 128;  // the program's line buffer

bool InAlphabet(char ch) {
  return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || ch == ' ' ||
         ch == '\'' || ch == '.';
}

// True when line holds a practice line of length characters: 60 or more,
// NUL-terminated, no trailing space, only characters of the alphabet.
bool GoodLine(const std::array<char, LineSize>& line, std::uint16_t length) {
  return length >= practice::LineBreakColumn && length < LineSize &&
         line[length] == 0 && line[length - 1] != ' ' &&
         std::all_of(line.begin(), line.begin() + length, InAlphabet);
}

// Characters per second.  The lines are checked before and after the timed
// loop, which only counts them.
void BM_GenerateLine(benchmark::State& state) {
  const bench::FullModel& full = bench::TheFullModel();
  model::ContextWindow window = full.window;
  practice::SentenceFlags flags;
  practice::RandomState random = 12345;
  std::array<char, LineSize> line{};
  constexpr int CheckedLines = 1000;
  for (int i = 0; i < CheckedLines; ++i) {
    if (!GoodLine(line, practice::GenerateLine(*full.m, window, flags, random,
                                               line))) {
      state.SkipWithError("a generated line is not a practice line");
      return;
    }
  }
  std::uint64_t characters = 0;
  for (auto _ : state) {
    characters += practice::GenerateLine(*full.m, window, flags, random, line);
    benchmark::DoNotOptimize(line);
  }
  for (int i = 0; i < CheckedLines; ++i) {
    if (!GoodLine(line, practice::GenerateLine(*full.m, window, flags, random,
                                               line))) {
      state.SkipWithError("a generated line is not a practice line");
      return;
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(characters));
  state.SetLabel(bench::Shape(*full.m));
}
BENCHMARK(BM_GenerateLine);

}  // namespace

PNT_BENCHMARK_MAIN();
