// bench/extraction_bench.cpp: reading samples into the model.
//
// A long sample that never fills a table (a few kilobytes of English over
// and over), read through the real file layer, beside `wc -w` on the same
// file; and real English read up to the point where a table fills.
#include <map>

#include "bench_support.hpp"

namespace {

constexpr std::size_t MiB = std::size_t{1} << 20;

// The first few kilobytes of the shipped sample, cut at a line end.
std::string_view RepeatedChunk() {
  constexpr std::size_t ChunkSize = 4096;
  const std::string_view head =
      std::string_view(bench::ShippedEnglish()).substr(0, ChunkSize);
  return head.substr(0, head.rfind('\n') + 1);
}

// The chunk repeated copies times, written once per count.
const std::string& RepeatedFile(std::size_t copies) {
  static std::map<std::size_t, std::string> files;
  auto [it, added] = files.try_emplace(copies);
  if (added) {
    it->second =
        bench::DiskScratch().Path("repeated-" + std::to_string(copies));
    std::ofstream out(it->second, std::ios::binary);
    const std::string_view chunk = RepeatedChunk();
    for (std::size_t i = 0; i < copies; ++i) {
      out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    }
  }
  return it->second;
}

std::size_t CopiesFor(std::size_t megabytes) {
  return megabytes * MiB / RepeatedChunk().size();
}

// Counts a sample of range(0) MiB: the tree must be the one that three
// copies of the chunk make (every 5-gram of the chunk and of its seam), and
// the window must end on the chunk's last five codes.  The sample file is
// written in small pieces, so that memory flat in the sample's size shows.
void BM_ExtractRepeated(benchmark::State& state) {
  const std::size_t copies =
      CopiesFor(static_cast<std::size_t>(state.range(0)));
  const std::string& path = RepeatedFile(copies);
  auto expected = std::make_unique<model::MarkovModel>();
  model::ContextWindow expectedWindow{};
  if (bench::ExtractFile(RepeatedFile(3), *expected, expectedWindow) !=
      model::SampleStep::Ended) {
    state.SkipWithError("three copies of the chunk did not count");
    return;
  }
  auto m = std::make_unique<model::MarkovModel>();
  model::ContextWindow window{};
  for (auto _ : state) {
    if (bench::ExtractFile(path, *m, window) != model::SampleStep::Ended) {
      state.SkipWithError("the sample filled a table");
      return;
    }
  }
  if (!model::CheckInvariants(*m) || !bench::SameTree(*m, *expected) ||
      window != expectedWindow) {
    state.SkipWithError("the long sample gave another tree");
    return;
  }
  bench::SetBytesPerIteration(state, copies * RepeatedChunk().size());
  // Run alone (--benchmark_filter), this is the peak of reading the sample.
  state.counters["peak_rss_KiB"] = bench::PeakRssKib();
  state.SetLabel(bench::Shape(*m));
}
BENCHMARK(BM_ExtractRepeated)
    ->Arg(10)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// `wc -w` on the same range(0) MiB file, in the C locale (its fastest).
void BM_WcWords(benchmark::State& state) {
  const std::string& path =
      RepeatedFile(CopiesFor(static_cast<std::size_t>(state.range(0))));
  for (auto _ : state) {
    if (!bench::RunInCLocale({"wc", "-w", path})) {
      state.SkipWithError("wc -w failed");
      break;
    }
  }
  bench::SetBytesPerIteration(
      state, CopiesFor(static_cast<std::size_t>(state.range(0))) *
                 RepeatedChunk().size());
}
BENCHMARK(BM_WcWords)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();

// English up to the full table, as the M command reads it.
void BM_ExtractEnglishToFull(benchmark::State& state) {
  const std::string& path = bench::EnglishPastFullFile();
  const bench::FullModel& full = bench::TheFullModel();
  auto m = std::make_unique<model::MarkovModel>();
  model::ContextWindow window{};
  for (auto _ : state) {
    if (bench::ExtractFile(path, *m, window) !=
        model::SampleStep::CapacityLimit) {
      state.SkipWithError("the English sample did not fill a table");
      return;
    }
  }
  if (!bench::SameModel(*m, *full.m) || window != full.window) {
    state.SkipWithError("reading the English sample again gave another model");
    return;
  }
  state.SetLabel(bench::Shape(*m));
}
BENCHMARK(BM_ExtractEnglishToFull)->Unit(benchmark::kMicrosecond);

}  // namespace

PNT_BENCHMARK_MAIN();
