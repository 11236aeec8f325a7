// bench/lesson_bench.cpp: lessons from six letters to the whole keyboard.
//
// The simulated learner of tests/simulated_learner.hpp (a typist whose time
// for a letter falls as it types it more) follows the lesson of the model of
// the shipped English, every practice written to a key file and read back
// as the program does, until every letter is in: how many practices it
// took, after how many each letter came, and how long the whole run of
// practices took to make, type and judge.
#include <chrono>
#include <string>

#include "../tests/simulated_learner.hpp"
#include "bench_support.hpp"

namespace {

constexpr int MostPractices = 5000;

void BM_SimulatedLearner(benchmark::State& state) {
  auto m = std::make_unique<model::MarkovModel>();
  model::ContextWindow window{};
  const std::string path = bench::DiskScratch().Path("english");
  bench::WriteFile(path, bench::ShippedEnglish());
  if (bench::ExtractFile(path, *m, window) != model::SampleStep::Ended) {
    state.SkipWithError("the shipped English gives no model");
    return;
  }
  testing_support::LearnerRun run;
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    run = testing_support::RunSimulatedLearner(*m, window, MostPractices);
    const std::chrono::duration<double> took =
        std::chrono::steady_clock::now() - start;
    seconds = took.count();
  }
  if (!run.prepared || !run.linesInSet ||
      run.letters.size() != practice::LetterCount) {
    state.SkipWithError("the learner did not bring in every letter");
    return;
  }
  // Each letter after the first six, with the practices before it came.
  std::string label;
  for (std::size_t i = practice::FirstLessonLetters; i < run.letters.size();
       ++i) {
    label += (label.empty() ? "" : " ") + std::string(1, run.letters[i]) + ":" +
             std::to_string(run.cameAfter[i]);
  }
  state.SetLabel(label);
  state.counters["practices"] = run.practices;
  state.counters["key_file_kb"] = static_cast<double>(run.keyFileBytes) / 1e3;
  state.counters["ms_per_practice"] = seconds * 1e3 / run.practices;
}
BENCHMARK(BM_SimulatedLearner)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

PNT_BENCHMARK_MAIN();
