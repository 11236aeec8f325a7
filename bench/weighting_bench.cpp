// bench/weighting_bench.cpp: lines that favour weak characters, and lines
// kept to a set of letters.
//
// The speed of weighted lines (beside BM_GenerateLine of bench_generator)
// and of the preparations; the exposure of three weak letters and of the
// weakest pair, and how probable the weighted lines are under the model, on
// the model of the shipped English, with weights planted in the code and
// with the focus that pnt --focus finds in a planted key file; and lines
// kept to ten thousand random sets of letters and to every prefix of the
// model's frequency order.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "bench_support.hpp"
#include "coach/focus.hpp"
#include "model/context_graph.hpp"
#include "records/key_file.hpp"
#include "records/key_reading.hpp"
#include "text/generator.hpp"
#include "text/letter_order.hpp"
#include "text/weighting.hpp"

namespace {

using bench::GoodLine;
using bench::LineSize;
using model::CharCode;

// The model of the shipped English (the tables hold it whole), the window
// its sample left, its graph and its letters in their frequency order.
struct EnglishModel {
  std::unique_ptr<model::MarkovModel> m =
      std::make_unique<model::MarkovModel>();
  model::ContextWindow window{};
  std::unique_ptr<model::ContextGraph> graph =
      std::make_unique<model::ContextGraph>();
  text::LetterOrder order{};
};
const EnglishModel& TheEnglishModel() {
  static const EnglishModel english = [] {
    EnglishModel e;
    const std::string path = bench::DiskScratch().Path("english");
    bench::WriteFile(path, bench::ShippedEnglish());
    auto scratch = std::make_unique<text::LetterOrderScratch>();
    if (bench::ExtractFile(path, *e.m, e.window) != model::SampleStep::Ended ||
        text::FindLetterOrder(*e.m, *scratch, e.order) !=
            text::LetterOrderStatus::Found) {
      std::abort();
    }
    model::BuildContextGraph(*e.m, *e.graph);
    return e;
  }();
  return english;
}

// The codes of a line's characters, capitals or not.
std::vector<CharCode> CodesOf(std::string_view line) {
  std::vector<CharCode> codes;
  for (const char ch : line) {
    bool afterSpace = false;
    codes.push_back(
        *model::MapSampleByte(static_cast<std::uint8_t>(ch), afterSpace));
  }
  return codes;
}

// A choice table and its scratch space.
struct Choice {
  std::unique_ptr<text::ChoiceScratch> scratch =
      std::make_unique<text::ChoiceScratch>();
  std::unique_ptr<text::ChoiceTable> table =
      std::make_unique<text::ChoiceTable>();
  text::ChoiceStatus Prepare(const model::MarkovModel& m,
                             const text::Weights& w, text::CodeSet set) {
    return text::PrepareChoice(m, w, set, *scratch, *table);
  }
};

// What a focus practice would give for three weak letters of middle
// frequency, the 10th, 13th and 16th of the model's frequency order, and
// for the weakest pair, o then w: two letters that are not weak (so that
// its figure is the pair's own weight's doing), about the 36th most frequent
// of the sample's 342 pairs of letters.  All at the greatest weight.
struct Focus {
  std::vector<CharCode> codes;
  std::array<CharCode, 2> pair{};  // the code before, the code
  text::Weights weights;
};
Focus TheFocus() {
  const text::LetterOrder& order = TheEnglishModel().order;
  Focus f;
  f.codes = {order[9], order[12], order[15]};
  f.pair = {CodesOf("o")[0], CodesOf("w")[0]};
  for (const CharCode c : f.codes) f.weights.ofCode[c] = text::MaxWeight;
  f.weights.ofPair[f.pair[0]][f.pair[1]] = text::MaxWeight;
  return f;
}

// The information of a text under the model kept to set: the sum of -log2
// of each character's chance in its context (its draws over those of its
// context's successors in set), over every character after the fourth of a
// line; and how many characters that is.
struct Information {
  double bits = 0;
  double characters = 0;
  double backedOff = 0;     // characters of a shorter context alone
  bool impossible = false;  // a character the model cannot write there
  [[nodiscard]] double PerCharacter() const { return bits / characters; }
};

// The draws of each code after the last three, two and one codes of
// a context, pooled over every context that ends so: the shorter contexts
// that lines kept to a set back off to (a back-off after a space leaves the
// line's next few contexts shorter than four codes too).
struct ShorterContexts {
  // [0]: after three codes, [1]: two, [2]: one.
  std::array<
      std::map<std::uint32_t, std::array<std::uint32_t, model::CodeCount + 1>>,
      3>
      after;
};
std::uint32_t LastCodes(const CharCode* end, std::size_t n) {
  std::uint32_t key = 0;
  for (std::size_t i = n; i > 0; --i) key = key << 8 | *(end - i);
  return key;
}
ShorterContexts PoolShorterContexts(const model::MarkovModel& m,
                                    const model::ContextGraph& g) {
  const auto successors = model::NodeTable(m, model::Levels);
  const auto contexts = model::NodeTable(m, model::ContextLevel);
  ShorterContexts pooled;
  for (const std::uint32_t slot : m.contextIndex.slots) {
    if (slot == 0) continue;
    const std::uint32_t prefix = model::SlotPrefix(slot);
    const model::RecordIndex k = model::SlotRecord(slot);
    const std::array<CharCode, 3> last = {model::PackedCode(prefix, 1),
                                          model::PackedCode(prefix, 0),
                                          contexts[k].code};
    for (model::RecordIndex r = contexts[k].link; r != 0;
         r = successors[r].sibling) {
      for (std::size_t n = 3; n > 0; --n) {
        pooled
            .after[3 - n][LastCodes(last.data() + 3, n)][successors[r].code] +=
            g.draws[r];
      }
    }
  }
  return pooled;
}

// With shorter, a character its context cannot write takes its chance from
// the longest shorter context that can: a back-off model of the set.
void AddInformation(const model::MarkovModel& m, const model::ContextGraph& g,
                    text::CodeSet set, const std::vector<CharCode>& codes,
                    Information& info,
                    const ShorterContexts* shorter = nullptr) {
  const auto successors = model::NodeTable(m, model::Levels);
  const auto contexts = model::NodeTable(m, model::ContextLevel);
  for (std::size_t i = model::Levels; i < codes.size(); ++i) {
    const model::ContextWindow window = {codes[i - 4], codes[i - 3],
                                         codes[i - 2], codes[i - 1], 0};
    const model::RecordIndex k = model::FindContext(m, window);
    std::uint32_t all = 0;
    std::uint32_t mine = 0;
    for (model::RecordIndex r = k == 0 ? 0 : contexts[k].link; r != 0;
         r = successors[r].sibling) {
      if (!text::InSet(set, successors[r].code)) continue;
      all += g.draws[r];
      if (successors[r].code == codes[i]) mine = g.draws[r];
    }
    double chance = all == 0 ? 0.0 : static_cast<double>(mine) / all;
    for (std::size_t n = 3; chance == 0 && shorter != nullptr && n > 0; --n) {
      const auto& pooled = shorter->after[3 - n];
      const auto found = pooled.find(LastCodes(codes.data() + i, n));
      if (found == pooled.end()) continue;
      std::uint64_t draws = 0;
      for (std::size_t c = 1; c < found->second.size(); ++c) {
        if (text::InSet(set, static_cast<CharCode>(c))) {
          draws += found->second[c];
        }
      }
      if (draws == 0) continue;
      chance = static_cast<double>(found->second[codes[i]]) /
               static_cast<double>(draws);
      info.backedOff += chance > 0;
    }
    if (chance == 0) {
      info.impossible = true;
      return;
    }
    info.bits -= std::log2(chance);
    ++info.characters;
  }
}

// Lines of m by weights from window, characters per second; the lines are
// checked before and after the timed loop, as in BM_GenerateLine.
void TimeWeightedLines(benchmark::State& state, const model::MarkovModel& m,
                       const text::Weights& weights,
                       model::ContextWindow window) {
  Choice choice;
  if (choice.Prepare(m, weights, text::EveryCode) !=
      text::ChoiceStatus::Ready) {
    state.SkipWithError("the table is not prepared");
    return;
  }
  text::SentenceFlags flags;
  text::RandomState random = 12345;
  std::array<char, LineSize> line{};
  const auto next = [&] {
    return text::GenerateLine(m, *choice.table, window, flags, random, line);
  };
  const auto linesGood = [&] {
    for (int i = 0; i < 1000; ++i) {
      if (!GoodLine(line, next())) return false;
    }
    return true;
  };
  if (!linesGood()) {
    state.SkipWithError("a weighted line is not a practice line");
    return;
  }
  std::uint64_t characters = 0;
  for (auto _ : state) {
    characters += next();
    benchmark::DoNotOptimize(line);
  }
  if (!linesGood()) {
    state.SkipWithError("a weighted line is not a practice line");
    return;
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(characters));
}

// Weighted lines on the full model.
void BM_GenerateWeightedLine(benchmark::State& state) {
  const bench::FullModel& full = bench::TheFullModel();
  TimeWeightedLines(state, *full.m, TheFocus().weights, full.window);
}
BENCHMARK(BM_GenerateWeightedLine);

// The preparation of a table for the full model, as after each practice:
// with the focus's weights (0), and with them inside the set of the twelve
// most frequent letters and space (1).
void BM_PrepareChoice(benchmark::State& state) {
  const bench::FullModel& full = bench::TheFullModel();
  text::CodeSet set = text::EveryCode;
  if (state.range(0) != 0) {
    set = text::CodeBit(model::SpaceCode);
    for (std::size_t i = 0; i < 12; ++i) {
      set |= text::CodeBit(TheEnglishModel().order[i]);
    }
  }
  const Focus focus = TheFocus();
  Choice choice;
  for (auto _ : state) {
    if (choice.Prepare(*full.m, focus.weights, set) !=
        text::ChoiceStatus::Ready) {
      state.SkipWithError("the table is not prepared");
      return;
    }
    benchmark::DoNotOptimize(choice.table->below);
  }
}
BENCHMARK(BM_PrepareChoice)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The frequency order of the letters of the shipped English's model (0)
// and of the full model (1), whose many steps out of the tree make the
// iteration take longer to settle.
void BM_FindLetterOrder(benchmark::State& state) {
  const model::MarkovModel& m =
      state.range(0) == 0 ? *TheEnglishModel().m : *bench::TheFullModel().m;
  auto scratch = std::make_unique<text::LetterOrderScratch>();
  text::LetterOrder order{};
  for (auto _ : state) {
    if (text::FindLetterOrder(m, *scratch, order) !=
        text::LetterOrderStatus::Found) {
      state.SkipWithError("no order");
      return;
    }
    benchmark::DoNotOptimize(order);
  }
  std::string letters;
  for (const CharCode c : order) letters += model::CodeToChar(c);
  state.SetLabel(letters);
}
BENCHMARK(BM_FindLetterOrder)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// What 1,000 lines of the English model hold: characters, the focus's weak
// letters and pair, and their information under the model.
struct Exposure {
  double characters = 0;
  double weak = 0;
  double pairs = 0;
  Information info;
  bool good = true;  // every line a practice line
};
Exposure LinesOfEnglish(const text::ChoiceTable* table, const Focus& focus,
                        text::RandomState random = 4242) {
  constexpr int Lines = 1000;
  const EnglishModel& e = TheEnglishModel();
  model::ContextWindow window = e.window;
  text::SentenceFlags flags;
  std::array<char, LineSize> line{};
  Exposure x;
  for (int i = 0; i < Lines; ++i) {
    const std::uint16_t n =
        table == nullptr
            ? text::GenerateLine(*e.m, window, flags, random, line)
            : text::GenerateLine(*e.m, *table, window, flags, random, line);
    x.good = x.good && GoodLine(line, n);
    const std::vector<CharCode> codes =
        CodesOf(std::string_view(line.data(), n));
    for (std::size_t p = 0; p < codes.size(); ++p) {
      ++x.characters;
      if (std::count(focus.codes.begin(), focus.codes.end(), codes[p]) != 0) {
        ++x.weak;
      }
      if (p > 0 && codes[p - 1] == focus.pair[0] && codes[p] == focus.pair[1]) {
        ++x.pairs;
      }
    }
    AddInformation(*e.m, *e.graph, text::EveryCode, codes, x.info);
  }
  return x;
}

// The figures of the focus's exposure, as counters, and the focus as the
// label ("duc and ow"); an error when a line is not a practice line of the
// model's steps.
void ReportExposure(benchmark::State& state, const Focus& focus,
                    const Exposure& normal, const Exposure& weighted) {
  if (!normal.good || !weighted.good || normal.info.impossible ||
      weighted.info.impossible || normal.weak == 0 || normal.pairs == 0) {
    state.SkipWithError("a line is not a practice line of the model's steps");
    return;
  }
  state.counters["letters_ratio"] =
      (weighted.weak / weighted.characters) / (normal.weak / normal.characters);
  state.counters["pair_ratio"] = (weighted.pairs / weighted.characters) /
                                 (normal.pairs / normal.characters);
  state.counters["normal_pairs"] = normal.pairs;
  state.counters["weighted_pairs"] = weighted.pairs;
  state.counters["normal_weak"] = normal.weak;
  state.counters["weighted_weak"] = weighted.weak;
  state.counters["normal_chars"] = normal.characters;
  state.counters["weighted_chars"] = weighted.characters;
  state.counters["normal_bits"] = normal.info.PerCharacter();
  state.counters["weighted_bits"] = weighted.info.PerCharacter();
  std::string label;
  for (const CharCode c : focus.codes) label += model::CodeToChar(c);
  label += std::string(" and ") + model::CodeToChar(focus.pair[0]) +
           model::CodeToChar(focus.pair[1]);
  state.SetLabel(label);
}

// The exposure of the focus in 1,000 weighted lines beside 1,000 of the
// model's own from the same state: how many times as often (per character)
// the weak letters and the pair appear; and the bits per character of each
// set of lines under the model.  No time is measured.
void BM_Exposure(benchmark::State& state) {
  Choice choice;
  if (choice.Prepare(*TheEnglishModel().m, TheFocus().weights,
                     text::EveryCode) != text::ChoiceStatus::Ready) {
    state.SkipWithError("the table is not prepared");
    return;
  }
  Exposure normal;
  Exposure weighted;
  for (auto _ : state) {
    normal = LinesOfEnglish(nullptr, TheFocus());
    weighted = LinesOfEnglish(choice.table.get(), TheFocus());
  }
  ReportExposure(state, TheFocus(), normal, weighted);
}
BENCHMARK(BM_Exposure)->Iterations(1)->Unit(benchmark::kMillisecond);

// The focus that pnt --focus finds, through its own reading, in the key
// file of the log tests/data/keys/planted.log: d, u and c typed at 2.2
// times the median's time, o then w at 2.7 times w's own, n then d no
// slower than d.  Its three weakest characters and its weakest pair.
Focus FocusOfPlantedKeyFile() {
  const std::string log = (std::filesystem::path(PNT_SOURCE_DIR) / "tests" /
                           "data" / "keys" / "planted.log")
                              .string();
  records::KeyReading reading;
  coach::Focus found;
  if (records::ReadKeys(reading, records::KeyFileName(console::GivenName(
                                     log))) != records::KeyRead::Read ||
      coach::FindFocus(reading.reader.value->chars, reading.reader.value->pairs,
                       found) != coach::FocusStatus::Favoured ||
      found.codeCount != 3 || found.pairCount != 1) {
    std::abort();
  }
  Focus f;
  f.codes.assign(found.codes.begin(), found.codes.begin() + 3);
  f.pair = {found.pairs[0].before, found.pairs[0].code};
  f.weights = found.weights;
  return f;
}

// The same figures as BM_Exposure for the planted key file's focus, from
// the key file to the lines as a focus practice makes them, from the seed
// range(0).
void BM_FocusExposure(benchmark::State& state) {
  const Focus focus = FocusOfPlantedKeyFile();
  Choice choice;
  if (choice.Prepare(*TheEnglishModel().m, focus.weights, text::EveryCode) !=
      text::ChoiceStatus::Ready) {
    state.SkipWithError("the table is not prepared");
    return;
  }
  const auto seed = static_cast<text::RandomState>(state.range(0));
  Exposure normal;
  Exposure weighted;
  for (auto _ : state) {
    normal = LinesOfEnglish(nullptr, focus, seed);
    weighted = LinesOfEnglish(choice.table.get(), focus, seed);
  }
  ReportExposure(state, focus, normal, weighted);
}
BENCHMARK(BM_FocusExposure)
    ->Arg(4242)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Arg(4)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// Focus lines of the shipped English's model with the planted key file's
// focus.
void BM_GenerateFocusLine(benchmark::State& state) {
  const EnglishModel& e = TheEnglishModel();
  TimeWeightedLines(state, *e.m, FocusOfPlantedKeyFile().weights, e.window);
}
BENCHMARK(BM_GenerateFocusLine);

// Lines kept to sets of letters and space: 10,000 random sets of 6 to 26
// letters, then every prefix of the model's frequency order from 6
// letters.  Each set that has a way on gets ten lines, from the window the
// set before left; each must be a practice line of the set's codes alone
// (a line that looped would end short, at the choice bound).  A line's
// time is the least of three makings from the same state, which leaves out
// the moments another process takes the processor.  The information is
// under the model kept to the set.
void BM_RestrictedSets(benchmark::State& state) {
  constexpr int RandomSets = 10000;
  constexpr std::size_t FewestLetters = 6;
  constexpr int LinesPerSet = 10;
  constexpr int Makings = 3;
  const EnglishModel& e = TheEnglishModel();
  std::vector<text::CodeSet> sets;
  std::mt19937 pick(2024);
  for (int i = 0; i < RandomSets; ++i) {
    std::array<CharCode, 26> letters{};
    for (std::size_t l = 0; l < letters.size(); ++l) {
      letters[l] = static_cast<CharCode>(l + 1);
    }
    std::shuffle(letters.begin(), letters.end(), pick);
    const std::size_t size = FewestLetters + pick() % (27 - FewestLetters);
    text::CodeSet set = text::CodeBit(model::SpaceCode);
    for (std::size_t l = 0; l < size; ++l) {
      set |= text::CodeBit(letters[l]);
    }
    sets.push_back(set);
  }
  for (std::size_t size = FewestLetters; size <= 26; ++size) {
    text::CodeSet set = text::CodeBit(model::SpaceCode);
    for (std::size_t l = 0; l < size; ++l) {
      set |= text::CodeBit(e.order[l]);
    }
    sets.push_back(set);
  }
  const ShorterContexts shorter = PoolShorterContexts(*e.m, *e.graph);
  Choice choice;
  model::ContextWindow window = e.window;
  text::SentenceFlags flags;
  text::RandomState random = 99;
  std::array<char, LineSize> line{};
  double slowestNs = 0;
  double lines = 0;
  double noWayOn = 0;
  double prefixesWithoutWayOn = 0;
  double informationSum = 0;  // per set, of its bits per character
  double setsWithLines = 0;
  double backedOff = 0;  // characters of a shorter context alone
  double characters = 0;
  bool good = true;
  for (auto _ : state) {
    for (std::size_t s = 0; s < sets.size() && good; ++s) {
      const text::ChoiceStatus status =
          choice.Prepare(*e.m, text::Weights{}, sets[s]);
      if (status == text::ChoiceStatus::NoWayOn) {
        ++noWayOn;
        prefixesWithoutWayOn += s >= RandomSets;
        continue;
      }
      good = status == text::ChoiceStatus::Ready;
      Information info;
      for (int l = 0; l < LinesPerSet && good; ++l) {
        const model::ContextWindow windowBefore = window;
        const text::SentenceFlags flagsBefore = flags;
        const text::RandomState randomBefore = random;
        std::uint16_t n = 0;
        double leastNs = 0;
        for (int making = 0; making < Makings; ++making) {
          window = windowBefore;
          flags = flagsBefore;
          random = randomBefore;
          const auto start = std::chrono::steady_clock::now();
          n = text::GenerateLine(*e.m, *choice.table, window, flags, random,
                                 line);
          const std::chrono::duration<double, std::nano> took =
              std::chrono::steady_clock::now() - start;
          leastNs =
              making == 0 ? took.count() : std::min(leastNs, took.count());
        }
        slowestNs = std::max(slowestNs, leastNs);
        ++lines;
        const std::vector<CharCode> codes =
            CodesOf(std::string_view(line.data(), n));
        good = GoodLine(line, n) &&
               std::all_of(codes.begin(), codes.end(),
                           [&](CharCode c) { return text::InSet(sets[s], c); });
        AddInformation(*e.m, *e.graph, sets[s], codes, info, &shorter);
      }
      good = good && !info.impossible;
      informationSum += info.PerCharacter();
      backedOff += info.backedOff;
      characters += info.characters;
      ++setsWithLines;
    }
  }
  if (!good) {
    state.SkipWithError("a line is not a practice line of its set's codes");
    return;
  }
  state.counters["sets"] = static_cast<double>(sets.size());
  state.counters["no_way_on"] = noWayOn;
  state.counters["prefixes_no_way_on"] = prefixesWithoutWayOn;
  state.counters["lines"] = lines;
  state.counters["slowest_line_us"] = slowestNs / 1e3;
  state.counters["mean_bits"] = informationSum / setsWithLines;
  state.counters["backed_off_share"] = backedOff / characters;
}
BENCHMARK(BM_RestrictedSets)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

PNT_BENCHMARK_MAIN();
