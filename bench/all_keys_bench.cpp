// bench/all_keys_bench.cpp: the whole keyboard's model and its lines.
//
// Two samples: the English that ships with the program, and a real manual
// with digits, punctuation and curly quotes (the coreutils manual that
// Debian installs, some 970 kB, read through gzip at run time).  Prints how
// the lines of each model follow their sample (each character's share, the
// pairs closed, bits per character under a model of the sample made here on
// its own, the runs of the sample that come back whole) and times the lines
// and the making of a model of a 1 MB sample.
#include <cmath>
#include <cstdio>
#include <map>
#include <unordered_set>

#include "bench_support.hpp"
#include "model/key_folding.hpp"
#include "model/key_model.hpp"
#include "text/key_lines.hpp"

namespace {

constexpr const char* RealTextCommand =
    "gzip -dc /usr/share/info/coreutils.info.gz 2>/dev/null";
constexpr std::size_t RealTextMinimum = 300 * 1000;

// The real text's bytes, or none when the system lacks it.
const std::string& RealText() {
  static const std::string text = [] {
    std::string bytes;
    if (FILE* pipe = ::popen(RealTextCommand, "r")) {
      std::array<char, 65536> block{};
      std::size_t n = 0;
      while ((n = std::fread(block.data(), 1, block.size(), pipe)) != 0) {
        bytes.append(block.data(), n);
      }
      ::pclose(pipe);
    }
    return bytes;
  }();
  return text;
}

const std::string& Sample(std::int64_t which) {
  return which == 0 ? bench::ShippedEnglish() : RealText();
}

// bytes as the keys type them.
std::string Folded(std::string_view bytes, std::uint64_t* dropped = nullptr) {
  model::FoldState state;
  std::string out(model::FoldedSize(bytes.size()) + model::FinishedSize, ' ');
  std::size_t n = model::FoldBytes(
      state,
      {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, out);
  n += model::FinishFolding(state, std::span<char, model::FinishedSize>(
                                       out.data() + n, model::FinishedSize));
  out.resize(n);
  if (dropped != nullptr) *dropped = state.dropped;
  return out;
}

// The model of bytes, as M makes it, and the window it leaves.
struct Made {
  model::KeyModel m;
  model::KeyContext window = 0;
  bool ok = false;
};
void Make(std::string_view bytes, Made& made) {
  model::FoldState fold;
  model::KeyCounting counting;
  made.ok = model::CountSampleBytes(
                counting, fold,
                {reinterpret_cast<const std::uint8_t*>(bytes.data()),
                 bytes.size()}) == model::KeyStatus::Ok &&
            model::FinishSample(counting, fold, made.m) == model::KeyStatus::Ok;
  made.window = counting.window;
}

// A model of order two over the 95 characters, made here from the sample
// alone with add-one smoothing: the bits per character of a text under it.
struct Independent {
  std::map<std::string, std::map<char, double>> counts;
  std::map<std::string, double> totals;
  static constexpr double Alphabet = 95;
  explicit Independent(std::string_view sample) {
    for (std::size_t i = 2; i < sample.size(); ++i) {
      const std::string context(sample.substr(i - 2, 2));
      counts[context][sample[i]] += 1;
      totals[context] += 1;
    }
  }
  [[nodiscard]] double Bits(std::string_view text) const {
    double bits = 0;
    for (std::size_t i = 2; i < text.size(); ++i) {
      const std::string context(text.substr(i - 2, 2));
      double count = 0;
      double total = 0;
      if (const auto c = counts.find(context); c != counts.end()) {
        total = totals.at(context);
        if (const auto k = c->second.find(text[i]); k != c->second.end()) {
          count = k->second;
        }
      }
      bits -= std::log2((count + 1) / (total + Alphabet));
    }
    return bits / static_cast<double>(text.size() - 2);
  }
};

// The hashes of every run of RunLength characters of text.
constexpr std::size_t RunLength = 60;
std::uint64_t RunHash(std::string_view run) {
  std::uint64_t h = 1469598103934665603u;
  for (const char c : run)
    h = (h ^ static_cast<std::uint8_t>(c)) * 1099511628211u;
  return h;
}
std::unordered_set<std::uint64_t> Runs(std::string_view text) {
  std::unordered_set<std::uint64_t> runs;
  for (std::size_t i = 0; i + RunLength <= text.size(); ++i) {
    runs.insert(RunHash(text.substr(i, RunLength)));
  }
  return runs;
}

// True when line closes every pair it opens, innermost first; opened: it
// opens one.
bool Balanced(std::string_view line, bool& opened) {
  std::string open;
  opened = false;
  for (const char c : line) {
    const auto* closer =
        std::find(model::PairClosers.begin(), model::PairClosers.end(), c);
    const auto* opener =
        std::find(model::PairOpeners.begin(), model::PairOpeners.end(), c);
    if (closer != model::PairClosers.end() && !open.empty() &&
        open.back() == *(model::PairOpeners.begin() +
                         (closer - model::PairClosers.begin()))) {
      open.pop_back();
    } else if (opener != model::PairOpeners.end()) {
      open.push_back(c);
      opened = true;
    } else if (closer != model::PairClosers.end()) {
      return false;
    }
  }
  return open.empty();
}

constexpr int FigureLines = 10000;

// The figures of 10,000 lines of a sample's model, as counters.
void BM_AllKeysFigures(benchmark::State& state) {
  const std::string& bytes = Sample(state.range(0));
  if (state.range(0) == 1 && bytes.size() < RealTextMinimum) {
    state.SkipWithError("the real text is missing (the coreutils manual)");
    return;
  }
  std::uint64_t dropped = 0;
  const std::string sample = Folded(bytes, &dropped);
  Made made;
  Make(bytes, made);
  if (!made.ok) {
    state.SkipWithError("the model could not be made");
    return;
  }
  std::string lines;
  int opening = 0;
  int balanced = 0;
  int verbatim = 0;
  const std::unordered_set<std::uint64_t> runs = Runs(sample);
  text::RandomState random = 4242;
  for (auto _ : state) {
    for (int i = 0; i < FigureLines; ++i) {
      std::array<char, bench::LineSize> line{};
      const std::uint16_t n =
          text::GenerateKeyLine(made.m, made.window, random, line);
      const std::string_view l(line.data(), n);
      if (n < 60 || l.front() == ' ' || l.back() == ' ' ||
          !std::all_of(l.begin(), l.end(), [](char c) {
            return model::IsKeyChar(static_cast<std::uint8_t>(c));
          })) {
        state.SkipWithError("a line that is no practice line");
        return;
      }
      bool opened = false;
      const bool closed = Balanced(l, opened);
      opening += opened ? 1 : 0;
      balanced += opened && closed ? 1 : 0;
      for (std::size_t p = 0; p + RunLength <= l.size(); ++p) {
        if (runs.contains(RunHash(l.substr(p, RunLength)))) {
          ++verbatim;
          break;
        }
      }
      lines.append(l);
      lines.push_back(' ');
    }
  }
  std::array<double, 128> inSample{};
  std::array<double, 128> inLines{};
  for (const char c : sample) inSample[static_cast<std::uint8_t>(c)] += 1;
  for (const char c : lines) inLines[static_cast<std::uint8_t>(c)] += 1;
  double worst = 0;
  int shared = 0;
  int within = 0;
  std::string worstChar;
  std::string outside;  // the characters whose share is off, and by what
  for (std::size_t c = 0x20; c < 0x7F; ++c) {
    const double share = inSample[c] / static_cast<double>(sample.size());
    if (share < 0.001) continue;
    ++shared;
    const double ratio = inLines[c] / static_cast<double>(lines.size()) / share;
    if (std::abs(ratio - 1) <= 0.25) {
      ++within;
    } else {
      std::array<char, 32> figure{};
      std::snprintf(figure.data(), figure.size(), " '%c' %.2f",
                    static_cast<char>(c), ratio);
      outside += figure.data();
    }
    if (std::abs(ratio - 1) > std::abs(worst - 1) || worst == 0) {
      worst = ratio;
      worstChar = std::string(1, static_cast<char>(c));
    }
  }
  const Independent independent(sample);
  state.counters["sample_chars"] = static_cast<double>(sample.size());
  state.counters["dropped"] = static_cast<double>(dropped);
  state.counters["shared_chars"] = shared;
  state.counters["shares_within"] = within;
  state.counters["worst_share_ratio"] = worst;
  state.counters["opening_lines"] = opening;
  state.counters["balanced_share"] =
      opening == 0 ? 1.0 : static_cast<double>(balanced) / opening;
  state.counters["sample_bits"] = independent.Bits(sample);
  state.counters["line_bits"] = independent.Bits(lines);
  state.counters["verbatim_share"] =
      static_cast<double>(verbatim) / FigureLines;
  state.counters["model_bytes"] =
      static_cast<double>(model::KeyModelBytes(made.m));
  std::array<char, 16> ratio{};
  std::snprintf(ratio.data(), ratio.size(), " %.2f", worst);
  state.SetLabel("worst share: '" + worstChar + "'" + ratio.data() +
                 "; outside:" + outside);
}
BENCHMARK(BM_AllKeysFigures)->Arg(0)->Arg(1)->Iterations(1);

// Characters of lines per second.
void BM_GenerateKeyLine(benchmark::State& state) {
  const std::string& bytes = Sample(state.range(0));
  if (bytes.size() < (state.range(0) == 0 ? 20000 : RealTextMinimum)) {
    state.SkipWithError("the sample is missing");
    return;
  }
  Made made;
  Make(bytes, made);
  text::RandomState random = 12345;
  std::array<char, bench::LineSize> line{};
  std::uint64_t characters = 0;
  for (auto _ : state) {
    characters += text::GenerateKeyLine(made.m, made.window, random, line);
    benchmark::DoNotOptimize(line);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(characters));
}
BENCHMARK(BM_GenerateKeyLine)->Arg(0)->Arg(1);

// The model of a sample of 1 MB (the real text, and as much of it again as
// makes up a megabyte), from its bytes to its orders; its memory per MB.
void BM_MakeKeyModel(benchmark::State& state) {
  constexpr std::size_t Megabyte = 1 << 20;
  if (RealText().size() < RealTextMinimum) {
    state.SkipWithError("the real text is missing (the coreutils manual)");
    return;
  }
  std::string bytes;
  while (bytes.size() < Megabyte) bytes += RealText();
  bytes.resize(Megabyte);
  std::size_t modelBytes = 0;
  for (auto _ : state) {
    Made made;
    Make(bytes, made);
    if (!made.ok) {
      state.SkipWithError("the model could not be made");
      return;
    }
    modelBytes = model::KeyModelBytes(made.m);
  }
  state.counters["model_MB_per_sample_MB"] =
      static_cast<double>(modelBytes) / Megabyte;
  bench::SetBytesPerIteration(state, Megabyte);
}
BENCHMARK(BM_MakeKeyModel)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
