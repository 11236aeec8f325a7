// bench/generator_bench.cpp: practice lines from a full model.
#include <vector>

#include "bench_support.hpp"
#include "text/generator.hpp"

namespace {

using bench::GoodLine;
using bench::LineSize;

// The full model's generator state, started where its sample ended.
struct Generator {
  const model::MarkovModel& m = *bench::TheFullModel().m;
  model::ContextWindow window = bench::TheFullModel().window;
  text::SentenceFlags flags;
  text::RandomState random = 12345;
  std::array<char, LineSize> line{};

  std::uint16_t Next() {
    return text::GenerateLine(m, window, flags, random, line);
  }
  // True when the next count lines are all practice lines.
  bool NextLinesGood(int count) {
    for (int i = 0; i < count; ++i) {
      if (!GoodLine(line, Next())) return false;
    }
    return true;
  }
};

// Characters per second.  The lines are checked before and after the timed
// loop, which only counts them.
void BM_GenerateLine(benchmark::State& state) {
  Generator g;
  constexpr int CheckedLines = 1000;
  if (!g.NextLinesGood(CheckedLines)) {
    state.SkipWithError("a generated line is not a practice line");
    return;
  }
  std::uint64_t characters = 0;
  for (auto _ : state) {
    characters += g.Next();
    benchmark::DoNotOptimize(g.line);
  }
  if (!g.NextLinesGood(CheckedLines)) {
    state.SkipWithError("a generated line is not a practice line");
    return;
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(characters));
  state.SetLabel(bench::Shape(g.m));
}
BENCHMARK(BM_GenerateLine);

// What GenerateLine would be bound by without the model's context index:
// the three list walks from the root that find each character's context,
// alone, replayed over generated text, so that no walk waits for the draw
// before it.  Characters per second.  Nearly
// every context of the text must be found (only a miss leaves the tree).
void BM_ContextWalks(benchmark::State& state) {
  Generator g;
  std::vector<model::CharCode> codes;
  constexpr int Lines = 2000;
  for (int i = 0; i < Lines; ++i) {
    const std::uint16_t n = g.Next();
    for (std::uint16_t p = 0; p < n; ++p) {
      bool afterSpace = false;
      codes.push_back(*model::MapSampleByte(
          static_cast<std::uint8_t>(g.line[p]), afterSpace));
    }
    codes.push_back(model::SpaceCode);
  }
  const std::size_t contexts = codes.size() - model::Levels;
  std::size_t found = 0;
  for (auto _ : state) {
    found = 0;
    for (std::size_t i = 0; i < contexts; ++i) {
      model::RecordIndex node = g.m.rootTable[codes[i]];
      for (std::size_t level = 1; level < model::Levels && node != 0; ++level) {
        model::RecordIndex last = 0;
        const std::optional<model::RecordIndex> r =
            model::FindInList(g.m, level, node, codes[i + level], last);
        node = r ? model::NodeTable(g.m, level)[*r].link : 0;
      }
      found += node != 0;
    }
    benchmark::DoNotOptimize(found);
  }
  if (found * 100 < contexts * 99) {
    state.SkipWithError("the generated text's contexts are not in the tree");
    return;
  }
  state.SetItemsProcessed(state.iterations() *
                          static_cast<std::int64_t>(contexts));
}
BENCHMARK(BM_ContextWalks);

}  // namespace

PNT_BENCHMARK_MAIN();
