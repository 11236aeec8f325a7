// bench/lesson_bench.cpp: lessons from six letters to the whole keyboard.
//
// The simulated learner of tests/simulated_learner.hpp (a typist whose time
// for a letter falls as it types it more) follows the lesson of the model of
// the shipped English, every practice written to a key file and read back
// as the program does, until every letter is in: how many practices it
// took, after how many each letter came, and how long the whole run of
// practices took to make, type and judge.  Then typists of set paces
// through the same steps (BM_Typist): a flawless one, one at the target
// with 1 miss in 100, and a learner with one letter missed 10 times in
// 100, each with the practices to each letter and to the lesson's end; a
// learner with focus (BM_FocusPairs): the pairs the focus names over 15
// practices when no pair is slow, and the practice at which it names one
// planted 1.5 times slower than its letter; and the lines of the first 6,
// 10, 15 and 26 letters (BM_LessonLines): their distinct words in 200
// lines, the most repeated pair of words, and their bits per character,
// with the shorter contexts and without.  Then what the program does
// after each practice of a lesson, on a key file of range(0) practices (the
// learner's lines over and over): the file read through the real file
// layer, the model's order of letters found, the lesson planned and its
// letters' choice prepared.
#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <string>

#include "../tests/simulated_learner.hpp"
#include "bench_support.hpp"
#include "coach/lesson.hpp"
#include "console/clock.hpp"
#include "console/files.hpp"
#include "model/context_graph.hpp"
#include "records/key_file.hpp"
#include "records/key_reader.hpp"
#include "records/result_log.hpp"
#include "shell/coaching.hpp"
#include "shell/session.hpp"
#include "text/generator.hpp"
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

// The typists of BM_Typist.
testing_support::LearnerPace TypistPace(std::int64_t kind) {
  testing_support::LearnerPace pace;
  pace.noise = 0.3;
  pace.seed = 7;
  const double targetMs = 60000.0 / coach::DefaultTargetCpm;
  switch (kind) {
  case 0:  // flawless: fast, never a miss
    pace.firstMs = pace.bestMs = 0.5 * targetMs;
    pace.firstMissRate = pace.bestMissRate = 0;
    break;
  case 1:  // at the target, 1 miss in 100
    pace.firstMs = pace.bestMs = targetMs;
    pace.firstMissRate = pace.bestMissRate = 0.01;
    break;
  default:  // a learner, the lesson's tenth letter missed 10 times in 100
    pace.missRate[static_cast<std::size_t>(kind - 'a')] = 0.10;
    break;
  }
  return pace;
}

void BM_Typist(benchmark::State& state) {
  const EnglishModel& e = TheEnglishModel();
  constexpr int Most = 400;
  testing_support::LearnerRun run;
  auto orderScratch = std::make_unique<text::LetterOrderScratch>();
  text::LetterOrder order{};
  if (text::FindLetterOrder(*e.m, *orderScratch, order) !=
      text::LetterOrderStatus::Found) {
    state.SkipWithError("no letter order");
    return;
  }
  const std::int64_t kind =
      state.range(0) < 2 ? state.range(0) : model::CodeToChar(order[9]);
  for (auto _ : state) {
    run = testing_support::RunSimulatedLearner(*e.m, e.window, Most,
                                               TypistPace(kind));
  }
  if (!run.prepared || !run.linesInSet) {
    state.SkipWithError("a lesson's lines could not be made");
    return;
  }
  std::string label =
      kind >= 2 ? std::string(1, static_cast<char>(kind)) + " at 10 %: "
                : std::string();
  for (std::size_t i = coach::FirstLessonLetters; i < run.letters.size(); ++i) {
    if (i != coach::FirstLessonLetters) label += ' ';
    label += run.letters[i];
    label += ':';
    label += std::to_string(run.cameAfter[i]);
  }
  state.SetLabel(label);
  state.counters["letters"] = static_cast<double>(run.letters.size());
  state.counters["all_in_after"] =
      run.letters.size() == text::LetterCount ? run.practices : -1;
  state.counters["finished_after"] = run.finished;
}
BENCHMARK(BM_Typist)->Arg(0)->Arg(1)->Arg(2)->Iterations(1)->Unit(
    benchmark::kMillisecond);

// A learner with focus: range(0) 0 has no slow pair; 1 types o+u 1.5 times
// as long as its u elsewhere.
void BM_FocusPairs(benchmark::State& state) {
  const EnglishModel& e = TheEnglishModel();
  constexpr int Practices = 15;
  testing_support::LearnerPace pace;
  pace.noise = 0.3;
  pace.seed = 11;
  const bool planted = state.range(0) == 1;
  if (planted) {
    pace.slowBefore = 'o';
    pace.slowLetter = 'u';
    pace.slowPair = 1.5;
  }
  testing_support::LearnerRun run;
  for (auto _ : state) {
    run = testing_support::RunSimulatedLearner(
        *e.m, e.window, Practices, pace, testing_support::LearnerMode::Focus);
  }
  std::map<std::string, int> named;  // each pair: the first practice
  int plantedAt = -1;
  for (std::size_t p = 0; p < run.focusPairs.size(); ++p) {
    for (const std::string& pair : run.focusPairs[p]) {
      named.emplace(pair, static_cast<int>(p));
      if (pair == "ou" && plantedAt < 0) plantedAt = static_cast<int>(p);
    }
  }
  std::string label;
  for (const auto& [pair, at] : named) {
    if (!label.empty()) label += ' ';
    label += pair;
    label += ':';
    label += std::to_string(at);
  }
  state.SetLabel(label);
  state.counters["pairs_named"] =
      static_cast<double>(named.size()) - (plantedAt >= 0 ? 1 : 0);
  // The practices typed before the one whose lines first favoured it.
  if (planted) state.counters["planted_named_after"] = plantedAt;
}
BENCHMARK(BM_FocusPairs)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// 200 lines of the first range(0) letters of the shipped English's order,
// with the shorter contexts (range(1) 1) or kept to the fourth order.
void BM_LessonLines(benchmark::State& state) {
  const EnglishModel& e = TheEnglishModel();
  constexpr int Lines = 200;
  auto orderScratch = std::make_unique<text::LetterOrderScratch>();
  text::LetterOrder order{};
  if (text::FindLetterOrder(*e.m, *orderScratch, order) !=
      text::LetterOrderStatus::Found) {
    state.SkipWithError("no letter order");
    return;
  }
  const auto letters = static_cast<std::size_t>(state.range(0));
  text::CodeSet set = text::CodeBit(model::SpaceCode);
  for (std::size_t i = 0; i < letters; ++i) set |= text::CodeBit(order[i]);
  if (letters == text::LetterCount) set = text::EveryCode;
  auto scratch = std::make_unique<text::ChoiceScratch>();
  auto table = std::make_unique<text::ChoiceTable>();
  auto graph = std::make_unique<model::ContextGraph>();
  model::BuildContextGraph(*e.m, *graph);
  std::map<std::string, int> words;
  std::map<std::string, int> pairs;
  double bits = 0;
  double characters = 0;
  for (auto _ : state) {
    if (text::PrepareChoice(*e.m, {}, set, *scratch, *table) !=
        text::ChoiceStatus::Ready) {
      state.SkipWithError("no lines of these letters");
      return;
    }
    if (state.range(1) == 0) table->alikeCount.fill(0);
    words.clear();
    pairs.clear();
    model::ContextWindow window = e.window;
    text::SentenceFlags flags = text::StartOfText;
    text::RandomState random = 20270105;
    std::string last;
    for (int n = 0; n < Lines; ++n) {
      console::Text line{};
      const std::uint16_t length =
          text::GenerateLine(*e.m, *table, window, flags, random, line);
      std::string word;
      std::vector<model::CharCode> codes;
      for (std::size_t i = 0; i <= length; ++i) {
        const char c = i < length ? line[i] : ' ';
        const char small =
            c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        if (i < length) {
          codes.push_back(small == ' '    ? model::SpaceCode
                          : small == '\'' ? model::ApostropheCode
                          : small == '.'
                              ? model::PeriodCode
                              : static_cast<model::CharCode>(small - 'a' + 1));
        }
        if (small >= 'a' && small <= 'z') {
          word += small;
        } else if (!word.empty()) {
          ++words[word];
          if (!last.empty()) ++pairs[last + " " + word];
          last = word;
          word.clear();
        }
      }
      // The information of the line under the choice that made it: each
      // character's chance in its context's own list and, where the
      // context backs off, in its alike contexts' lists.
      const auto contexts = model::NodeTable(*e.m, model::ContextLevel);
      const auto successors = model::NodeTable(*e.m, model::Levels);
      const auto chanceIn = [&](model::RecordIndex k, model::CharCode c) {
        std::uint16_t before = 0;
        for (model::RecordIndex r = contexts[k].link; r != 0;
             r = successors[r].sibling) {
          if (successors[r].code == c) {
            return static_cast<double>(table->below[r] - before) /
                   model::ChoiceDraws;
          }
          before = table->below[r];
        }
        return 0.0;
      };
      for (std::size_t i = model::Levels; i < codes.size(); ++i) {
        const model::ContextWindow w = {codes[i - 4], codes[i - 3],
                                        codes[i - 2], codes[i - 1], 0};
        const model::RecordIndex k = model::FindContext(*e.m, w);
        if (k == 0) continue;
        double chance = chanceIn(k, codes[i]);
        if (table->restricted && table->alikeCount[k] > 1) {
          const double share =
              static_cast<double>(text::BackOffShare) / model::ChoiceDraws;
          double alike = 0;
          for (model::RecordIndex a = 0; a < table->alikeCount[k]; ++a) {
            alike +=
                chanceIn(model::SlotRecord(table->alike[table->alikeAt[k] + a]),
                         codes[i]);
          }
          chance = (1 - share) * chance + share * alike / table->alikeCount[k];
        }
        if (chance <= 0) continue;
        bits -= std::log2(chance);
        ++characters;
      }
    }
  }
  int most = 0;
  std::string mostPair;
  for (const auto& [pair, count] : pairs) {
    if (count > most) {
      most = count;
      mostPair = pair;
    }
  }
  // The sample's own words of these letters, and how many of them the
  // lines hold.
  std::map<std::string, int> own;
  std::string word;
  for (const char c : bench::ShippedEnglish() + " ") {
    const char small =
        c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    if (small >= 'a' && small <= 'z') {
      word += small;
      continue;
    }
    const bool inSet = std::all_of(word.begin(), word.end(), [&](char w) {
      return text::InSet(set, static_cast<model::CharCode>(w - 'a' + 1));
    });
    if (!word.empty() && inSet) ++own[word];
    word.clear();
  }
  int held = 0;
  for (const auto& [w, count] : own) held += words.contains(w) ? 1 : 0;
  double tokens = 0;
  double ownTokens = 0;
  for (const auto& [w, count] : words) {
    tokens += count;
    if (own.contains(w)) ownTokens += count;
  }
  state.counters["own_word_share"] = ownTokens / tokens;
  state.SetLabel("most repeated: \"" + mostPair + "\"");
  state.counters["sample_words"] = static_cast<double>(own.size());
  state.counters["sample_words_held"] = held;
  state.counters["distinct_words"] = static_cast<double>(words.size());
  state.counters["most_repeated_pair"] = most;
  state.counters["bits_per_char"] = bits / characters;
}
BENCHMARK(BM_LessonLines)
    ->ArgsProduct({{6, 10, 15, 26}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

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
