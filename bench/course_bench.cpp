// bench/course_bench.cpp: the course past the letters, to the whole
// keyboard.
//
// The course learner of tests/simulated_learner.hpp (a typist who has the
// letters and whose time for each other key falls as it types it more,
// slower for Shift and the number row, one miss in 100 by chance) goes
// through the course on the whole keyboard's model of the shipped English,
// every practice written to a key file and read back as the program does:
// after how many practices each key came in, the practices to the end,
// how many practices the review favoured keys in, and the prediction of
// the practices to the next key against those it took (its mean absolute
// error, and the plans where it said nothing); the quick learner on this
// program's README too, a sample with digits and symbols (Arg 2).  Then
// the same learner with
// one capital that grows slow after it was learned (BM_CourseReview): the
// practice it grew slow at, the first and the last practice the review
// favoured it in.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "../tests/simulated_learner.hpp"
#include "bench_support.hpp"
#include "model/key_folding.hpp"
#include "model/key_model.hpp"

namespace {

constexpr int MostPractices = 1500;

struct KeysModel {
  model::KeyModel m;
  model::KeyContext window = 0;
};
// The whole keyboard's model of bytes.
KeysModel* MadeOf(const std::string& bytes) {
  auto* k = new KeysModel;
  {
    model::FoldState fold;
    model::KeyCounting counting;
    if (model::CountSampleBytes(
            counting, fold,
            {reinterpret_cast<const std::uint8_t*>(bytes.data()),
             bytes.size()}) != model::KeyStatus::Ok ||
        model::FinishSample(counting, fold, k->m) != model::KeyStatus::Ok) {
      std::abort();
    }
    k->window = counting.window;
  }
  return k;
}
// Of the shipped English, or of this program's README: a text of its own
// with digits and symbols.
const KeysModel& TheKeysModel(bool readme = false) {
  static const KeysModel* english = MadeOf(bench::ShippedEnglish());
  static const KeysModel* manual = MadeOf(bench::ReadWholeFile(
      (std::filesystem::path(PNT_SOURCE_DIR) / "README.md").string()));
  return readme ? *manual : *english;
}

void BM_Course(benchmark::State& state) {
  const KeysModel& k = TheKeysModel(state.range(0) == 2);
  testing_support::CoursePace pace;
  // A learner who takes a new key in quickly (a capital is a letter known
  // and a Shift), and one who needs many hits of it.
  pace.hitsPerStep = state.range(0) == 1 ? 60 : 15;
  testing_support::CourseRun run;
  for (auto _ : state) {
    run = testing_support::RunCourseLearner(k.m, k.window, MostPractices, pace);
  }
  std::printf("course: %zu keys in: %s\n", run.keys.size(), run.keys.c_str());
  std::printf("came after practices:");
  for (std::size_t i = 0; i < run.keys.size(); ++i) {
    std::printf(" %c:%d", run.keys[i], run.cameAfter[i]);
  }
  std::printf("\nreviewed (practices):");
  int reviewed = 0;
  for (std::size_t key = 1; key < practice::KeyCount; ++key) {
    if (run.reviewed[key] == 0) continue;
    reviewed += run.reviewed[key];
    std::printf(" %c:%d",
                practice::CharOfKey(static_cast<practice::KeyIndex>(key)),
                run.reviewed[key]);
  }
  double error = 0;
  int known = 0;
  for (const auto& t : run.told) {
    if (t.took < 0) continue;
    error += std::abs(t.left - t.took);
    ++known;
  }
  std::printf(
      "\nprediction: told %d times, silent %d, mean absolute error %.2f\n",
      known, run.silent, known > 0 ? error / known : 0.0);
  state.counters["keys"] = static_cast<double>(run.keys.size());
  state.counters["practices"] = run.practices;
  state.counters["finished"] = run.finished;
  state.counters["lines_kept"] = run.linesKept ? 1 : 0;
  state.counters["reviewed_practices"] = reviewed;
  state.counters["told"] = known;
  state.counters["silent"] = run.silent;
  state.counters["prediction_mae"] = known > 0 ? error / known : 0.0;
}
BENCHMARK(BM_Course)->Arg(0)->Arg(1)->Arg(2)->Iterations(1)->Unit(
    benchmark::kMillisecond);

void BM_CourseReview(benchmark::State& state) {
  const KeysModel& k = TheKeysModel();
  testing_support::CoursePace pace;
  pace.slowKey = '.';
  testing_support::CourseRun run;
  for (auto _ : state) {
    run = testing_support::RunCourseLearner(k.m, k.window, MostPractices, pace);
  }
  const int dot = practice::KeyIndexOf('.');
  std::printf(
      "review of .: slow from practice %d for %d, reviewed %d..%d (%d "
      "practices in all)\n",
      run.slowFrom, pace.slowFor, run.reviewFrom, run.reviewTo,
      run.reviewed[static_cast<std::size_t>(dot)]);
  state.counters["slow_from"] = run.slowFrom;
  state.counters["review_from"] = run.reviewFrom;
  state.counters["review_to"] = run.reviewTo;
  state.counters["finished"] = run.finished;
}
BENCHMARK(BM_CourseReview)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
PNT_BENCHMARK_MAIN();
