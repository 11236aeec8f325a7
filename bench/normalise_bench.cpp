// bench/normalise_bench.cpp: sorting and normalising a full model's counts,
// and the context index built at its end.
#include "bench_support.hpp"
#include "model/normalise.hpp"

namespace {

// The raw counts of the full model: its English sample counted 5-gram by
// 5-gram up to the same full table, before any normalisation.  The sample
// never brings a counter to its limit, so no context is ever halved.
std::unique_ptr<model::MarkovModel> RawCounts() {
  auto m = std::make_unique<model::MarkovModel>();
  const std::string& text = bench::EnglishPastFull();
  model::ContextWindow window{};
  bool afterSpace = false;
  std::size_t codes = 0;
  // The last byte of a sample is never used.
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    const std::optional<model::CharCode> code =
        model::MapSampleByte(static_cast<std::uint8_t>(text[i]), afterSpace);
    if (!code) continue;
    std::copy(window.begin() + 1, window.end(), window.begin());
    window[model::Levels] = *code;
    if (++codes <= window.size()) continue;  // the window is being primed
    const model::InsertResult r = model::InsertFiveGram(*m, window);
    if (r.status == model::InsertStatus::CapacityLimit) break;
    std::uint16_t& counter = m->counts.counters[r.counter];
    if (counter == model::MaxCount) std::abort();
    ++counter;
  }
  return m;
}

// Normalising the raw counts must give the model that extraction gave.
void BM_NormaliseModel(benchmark::State& state) {
  const std::unique_ptr<model::MarkovModel> raw = RawCounts();
  auto m = std::make_unique<model::MarkovModel>();
  for (auto _ : state) {
    state.PauseTiming();
    *m = *raw;
    state.ResumeTiming();
    model::NormaliseModel(*m);
  }
  if (!bench::SameModel(*m, *bench::TheFullModel().m)) {
    state.SkipWithError("normalisation gave another model");
    return;
  }
  state.SetLabel(bench::Shape(*m));
}
BENCHMARK(BM_NormaliseModel)->Unit(benchmark::kMicrosecond);

// The context index of the full model, built again: the share of the
// normalisation (and of a load) that the generator's lookups cost.  It must
// come out as the normalisation left it.
void BM_BuildContextIndex(benchmark::State& state) {
  const model::MarkovModel& full = *bench::TheFullModel().m;
  auto m = std::make_unique<model::MarkovModel>(full);
  for (auto _ : state) model::BuildContextIndex(*m);
  if (!m->contextIndex.built ||
      m->contextIndex.slots != full.contextIndex.slots) {
    state.SkipWithError("the index differs from the normalisation's");
  }
}
BENCHMARK(BM_BuildContextIndex)->Unit(benchmark::kMicrosecond);

}  // namespace

PNT_BENCHMARK_MAIN();
