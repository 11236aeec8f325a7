// bench/lesson_bench.cpp: lessons from six letters to the whole keyboard.
//
// The simulated learner of tests/simulated_learner.hpp (a typist whose time
// for a letter falls as it types it more) follows the lesson of the model of
// the shipped English, every practice written to a key file and read back
// as the program does, until every letter is in: how many practices it
// took, after how many each letter came, and how long the whole run of
// practices took to make, type and judge.  Then what the program does
// after each practice of a lesson, on a key file of range(0) practices (the
// learner's lines over and over): the file read through the real file
// layer, the model's order of letters found, the lesson planned and its
// letters' choice prepared.
#include <chrono>
#include <memory>
#include <string>

#include "../tests/simulated_learner.hpp"
#include "bench_support.hpp"
#include "coach/lesson.hpp"
#include "console/clock.hpp"
#include "console/files.hpp"
#include "records/key_file.hpp"
#include "records/key_reader.hpp"
#include "records/result_log.hpp"
#include "shell/coaching.hpp"
#include "shell/session.hpp"
#include "text/letter_order.hpp"
#include "text/weighting.hpp"

namespace {

constexpr int MostPractices = 5000;

// The model of the shipped English, and the window its sample left.
struct EnglishModel {
  std::unique_ptr<model::MarkovModel> m =
      std::make_unique<model::MarkovModel>();
  model::ContextWindow window{};
};
const EnglishModel& TheEnglishModel() {
  static const EnglishModel english = [] {
    EnglishModel e;
    const std::string path = bench::DiskScratch().Path("english");
    bench::WriteFile(path, bench::ShippedEnglish());
    if (bench::ExtractFile(path, *e.m, e.window) != model::SampleStep::Ended) {
      std::abort();
    }
    return e;
  }();
  return english;
}

const testing_support::LearnerRun& TheLearnersRun() {
  static const testing_support::LearnerRun run =
      testing_support::RunSimulatedLearner(
          *TheEnglishModel().m, TheEnglishModel().window, MostPractices);
  return run;
}

void BM_SimulatedLearner(benchmark::State& state) {
  const EnglishModel& e = TheEnglishModel();
  testing_support::LearnerRun run;
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    run = testing_support::RunSimulatedLearner(*e.m, e.window, MostPractices);
    const std::chrono::duration<double> took =
        std::chrono::steady_clock::now() - start;
    seconds = took.count();
  }
  if (!run.prepared || !run.linesInSet ||
      run.letters.size() != text::LetterCount) {
    state.SkipWithError("the learner did not bring in every letter");
    return;
  }
  // Each letter after the first six, with the practices before it came.
  std::string label;
  for (std::size_t i = coach::FirstLessonLetters; i < run.letters.size(); ++i) {
    if (!label.empty()) label += ' ';
    label += run.letters[i];
    label += ':';
    label += std::to_string(run.cameAfter[i]);
  }
  state.SetLabel(label);
  state.counters["practices"] = run.practices;
  state.counters["key_file_kb"] =
      static_cast<double>(run.keyLines.size()) / 1e3;
  state.counters["ms_per_practice"] = seconds * 1e3 / run.practices;
}
BENCHMARK(BM_SimulatedLearner)->Iterations(1)->Unit(benchmark::kMillisecond);

// The learner's key lines, over and over, from the one after at: as many
// as practices, with the format's first line when from is 0.
std::string LearnersLines(std::size_t practices, std::size_t& at) {
  const std::string& lines = TheLearnersRun().keyLines;
  std::string file = at == 0 ? "# pnt keys 1\r\n" : "";
  for (std::size_t written = 0; written < practices; ++written) {
    const std::size_t end = lines.find('\n', at) + 1;
    file.append(lines, at, end - at);
    at = end == lines.size() ? 0 : end;
  }
  return file;
}

void BM_ReadLesson(benchmark::State& state) {
  const EnglishModel& e = TheEnglishModel();
  const auto practices = static_cast<std::size_t>(state.range(0));
  std::size_t at = 0;
  const std::string file = LearnersLines(practices, at);
  const std::string path = bench::DiskScratch().Path("lesson.key");
  bench::WriteFile(path, file);
  auto block = std::make_unique<std::array<std::uint8_t, 64 * 1024>>();
  auto orderScratch = std::make_unique<text::LetterOrderScratch>();
  auto scratch = std::make_unique<text::ChoiceScratch>();
  auto table = std::make_unique<text::ChoiceTable>();
  std::uint8_t letters = 0;
  for (auto _ : state) {
    auto reader = std::make_unique<records::KeyReader>();
    console::File f;
    if (console::OpenFile(f, console::GivenName(path),
                          console::FileMode::Read) != console::FileStatus::Ok) {
      state.SkipWithError("the key file cannot be opened");
      return;
    }
    while (const std::size_t n = console::ReadBytes(f, *block)) {
      records::FeedKeys(*reader, std::span(*block).first(n));
    }
    console::CloseFile(f);
    records::FinishKeys(*reader);
    text::LetterOrder order{};
    if (text::FindLetterOrder(*e.m, *orderScratch, order) !=
        text::LetterOrderStatus::Found) {
      state.SkipWithError("no letter order");
      return;
    }
    const coach::Lesson lesson =
        coach::PlanLesson(reader->lesson, order, coach::DefaultTargetCpm);
    if (text::PrepareChoice(*e.m, coach::LessonWeights(lesson),
                            coach::LessonCodes(lesson.set), *scratch,
                            *table) != text::ChoiceStatus::Ready) {
      state.SkipWithError("the lesson's choice cannot be prepared");
      return;
    }
    letters = lesson.set.count;
    benchmark::DoNotOptimize(table->below.data());
  }
  state.counters["letters"] = letters;
  state.counters["file_mb"] = static_cast<double>(file.size()) / 1e6;
}
BENCHMARK(BM_ReadLesson)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The way back to the menu after a practice of pnt --focus --learn, on a
// key file of range(0) practices (the learner's lines over and over), read
// whole once before as at start-up: the practice's log line and key line
// added, then the key file read as far as it grew, the focus found and the
// lesson planned from it, its letter order found and its choice prepared,
// as the practice's close does (shell::FollowKeyFile).  Each turn adds one
// more line, as each practice does.
void BM_BackToMenu(benchmark::State& state) {
  const EnglishModel& e = TheEnglishModel();
  const auto practices = static_cast<std::size_t>(state.range(0));
  std::size_t at = 0;
  const std::string log =
      bench::DiskScratch().Path("menu-" + std::to_string(practices) + ".log");
  shell::Session s{.model = *e.m};
  s.log = {.enabled = true, .fileName = console::GivenName(log)};
  const console::Name keyName = records::KeyFileName(s.log.fileName);
  const std::string file = LearnersLines(practices, at);
  bench::WriteFile(keyName.system.data(), file);
  s.focus.note = shell::FocusNote::NotYet;
  s.lesson.note = shell::LessonNote::NoModel;
  shell::FollowKeyFile(s);
  const std::uint64_t first = s.keys.reader.value->practices;
  console::DateTime finishedAt{};
  console::GetDateTime(finishedAt);
  std::uint64_t added = 0;
  for (auto _ : state) {
    const std::string line = LearnersLines(1, at);
    console::File keys;
    if (records::AppendLogLine(s.log, 100, 200.0, 1.0, finishedAt) !=
            records::LogStatus::Ok ||
        console::OpenFile(keys, keyName, console::FileMode::Append) !=
            console::FileStatus::Ok ||
        console::CommitAppendBlock(
            keys, std::span(reinterpret_cast<const std::uint8_t*>(line.data()),
                            line.size())) != console::FileStatus::Ok) {
      state.SkipWithError("the practice's lines could not be added");
      return;
    }
    ++added;
    shell::FollowKeyFile(s);
    if (s.lesson.note != shell::LessonNote::Ready ||
        s.keys.reader.value->practices != first + added) {
      state.SkipWithError("the lesson did not follow the key file");
      return;
    }
  }
  state.counters["practices"] = static_cast<double>(first);
  state.counters["file_mb"] = static_cast<double>(file.size()) / 1e6;
  state.counters["letters"] = s.lesson.lesson.set.count;
}
BENCHMARK(BM_BackToMenu)
    ->Arg(10)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

PNT_BENCHMARK_MAIN();
