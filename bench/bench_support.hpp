// bench/bench_support.hpp: what the benchmarks share.
//
// A scratch folder, a console that writes to /dev/null (so progress lines
// cost what they cost in the program without flooding the report), the
// samples, and a full model made by a real overflow.  Each benchmark checks
// its result and stops the run with an error when it is wrong.
#pragma once

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/files.hpp"
#include "model/extraction.hpp"
#include "model/normalise.hpp"
#include "model/tables.hpp"
#include "text/generator.hpp"

extern char** environ;

namespace bench {

// A folder of the run's own, removed at the end of the program.
class ScratchDir {
 public:
  explicit ScratchDir(const std::filesystem::path& parent) {
    std::string templ = (parent / "pnt-bench-XXXXXX").string();
    if (::mkdtemp(templ.data()) == nullptr) std::abort();
    dir_ = templ;
  }
  ~ScratchDir() { std::filesystem::remove_all(dir_); }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  [[nodiscard]] std::string Path(std::string_view name) const {
    return (dir_ / name).string();
  }

 private:
  std::filesystem::path dir_;
};

// The scratch folder on the disk that holds $TMPDIR (or /tmp).
inline const ScratchDir& DiskScratch() {
  static const ScratchDir dir(std::filesystem::temp_directory_path());
  return dir;
}

inline void WriteFile(const std::string& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The English sample that ships with the program: some 30 kB, which the
// tables just hold.
inline const std::string& ShippedEnglish() {
  static const std::string text = ReadWholeFile(
      (std::filesystem::path(PNT_SOURCE_DIR) / "share" / "pnt.eng").string());
  if (text.size() < 20000) std::abort();
  return text;
}

// English that fills a table before its end: the shipped sample, then the
// same text with every letter moved 13 places on in the alphabet (rot13).
// The second copy reads like a new language of the same shape, so its
// 5-grams are new and arrive at the rate of a new English text.
inline const std::string& EnglishPastFull() {
  static const std::string text = [] {
    constexpr int Letters = 26;
    constexpr int Rotation = 13;
    std::string rotated = ShippedEnglish();
    for (char& ch : rotated) {
      if (ch >= 'a' && ch <= 'z') {
        ch = static_cast<char>('a' + (ch - 'a' + Rotation) % Letters);
      } else if (ch >= 'A' && ch <= 'Z') {
        ch = static_cast<char>('A' + (ch - 'A' + Rotation) % Letters);
      }
    }
    return ShippedEnglish() + rotated;
  }();
  return text;
}

// Reads the sample file at path into m and normalises it, as the M command
// does; returns the last step.
inline model::SampleStep ExtractFile(const std::string& path,
                                     model::MarkovModel& m,
                                     model::ContextWindow& window) {
  console::File file;
  if (console::OpenFile(file, console::GivenName(path),
                        console::FileMode::Read) != console::FileStatus::Ok) {
    std::abort();
  }
  model::SampleReading reading;
  if (reading.index.value == nullptr) std::abort();
  model::ClearModel(m);
  model::SampleStep step = model::SampleStep::Reading;
  do {
    step = model::ReadSample(reading, file, m, window);
  } while (!model::SampleDone(step));
  if (step != model::SampleStep::TooSmall) model::NormaliseModel(m);
  return step;
}

// The English that fills a table as a file of the scratch folder.
inline const std::string& EnglishPastFullFile() {
  static const std::string path = [] {
    std::string p = DiskScratch().Path("english-past-full");
    WriteFile(p, EnglishPastFull());
    return p;
  }();
  return path;
}

// The model of the English that fills a table, read up to the full table,
// and the window it left.
struct FullModel {
  std::unique_ptr<model::MarkovModel> m =
      std::make_unique<model::MarkovModel>();
  model::ContextWindow window{};
};
inline const FullModel& TheFullModel() {
  static const FullModel full = [] {
    FullModel f;
    if (ExtractFile(EnglishPastFullFile(), *f.m, f.window) !=
            model::SampleStep::CapacityLimit ||
        !model::CheckInvariants(*f.m)) {
      std::abort();
    }
    return f;
  }();
  return full;
}

// True when a and b hold the same tree: the same records at levels 1 to 3,
// and the same successors in each context, in whatever order their counts
// sorted them.
inline bool SameTree(const model::MarkovModel& a, const model::MarkovModel& b) {
  const auto same = [](const model::NodeRecord& x, const model::NodeRecord& y) {
    return x.code == y.code && x.sibling == y.sibling && x.link == y.link;
  };
  for (std::size_t level = 1; level < model::Levels; ++level) {
    const auto ta = model::NodeTable(a, level);
    const auto tb = model::NodeTable(b, level);
    if (!std::equal(ta.begin(), ta.end(), tb.begin(), same)) return false;
  }
  const auto successorCodes = [](const model::MarkovModel& m,
                                 model::RecordIndex first) {
    std::uint32_t codes = 0;
    const auto successors = model::NodeTable(m, model::Levels);
    for (model::RecordIndex r = first; r != 0; r = successors[r].sibling) {
      codes |= std::uint32_t{1} << successors[r].code;
    }
    return codes;
  };
  const auto contexts = model::NodeTable(a, model::ContextLevel);
  for (model::RecordIndex k = 1; k <= a.nodeCount[model::ContextLevel]; ++k) {
    if (successorCodes(a, contexts[k].link) !=
        successorCodes(b, contexts[k].link)) {
      return false;
    }
  }
  return a.rootTable == b.rootTable && a.nodeCount == b.nodeCount &&
         a.counts.used == b.counts.used;
}

// True when a and b hold the same model, counters and all.
inline bool SameModel(const model::MarkovModel& a,
                      const model::MarkovModel& b) {
  return SameTree(a, b) && a.counts.counters == b.counts.counters;
}

// Reports bytesPerIteration bytes handled by every iteration of state.
inline void SetBytesPerIteration(benchmark::State& state,
                                 std::size_t bytesPerIteration) {
  state.SetBytesProcessed(state.iterations() *
                          static_cast<std::int64_t>(bytesPerIteration));
}

// The program's own peak resident memory so far, in KiB (0 if unknown).
inline double PeakRssKib() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6));
  }
  return 0;
}

// Runs a program (found along PATH) with its output to /dev/null, in the C
// locale, where the text tools are at their fastest; true when it ran and
// exited 0.
inline bool RunInCLocale(std::initializer_list<std::string> args) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null",
                                   O_WRONLY, 0);
  std::vector<std::string> env = {"LC_ALL=C"};
  for (char** e = environ; *e != nullptr; ++e) {
    if (std::string_view(*e).substr(0, 3) != "LC_" &&
        std::string_view(*e).substr(0, 5) != "LANG=") {
      env.emplace_back(*e);
    }
  }
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> words(args);
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  int status = 0;
  const bool ran = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(),
                                envp.data()) == 0 &&
                   ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
                   WEXITSTATUS(status) == 0;
  posix_spawn_file_actions_destroy(&actions);
  return ran;
}

// The program's line buffer.
inline constexpr std::size_t LineSize = 128;

inline bool InAlphabet(char ch) {
  return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || ch == ' ' ||
         ch == '\'' || ch == '.';
}

// True when line holds a practice line of length characters: 60 or more,
// NUL-terminated, no trailing space, only characters of the alphabet.
inline bool GoodLine(const std::array<char, LineSize>& line,
                     std::uint16_t length) {
  return length >= text::LineBreakColumn && length < LineSize &&
         line[length] == 0 && line[length - 1] != ' ' &&
         std::all_of(line.begin(), line.begin() + length, InAlphabet);
}

// The record counts of levels 1 to 4, as a label for the report.
inline std::string Shape(const model::MarkovModel& m) {
  std::string s = "records";
  for (std::size_t level = 1; level <= model::Levels; ++level) {
    s += ' ' + std::to_string(m.nodeCount[level]);
  }
  return s;
}

}  // namespace bench

// Every benchmark program's main: the quiet console, then the benchmarks.
#define PNT_BENCHMARK_MAIN()                                  \
  int main(int argc, char** argv) {                           \
    benchmark::Initialize(&argc, argv);                       \
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) { \
      return 1;                                               \
    }                                                         \
    benchmark::RunSpecifiedBenchmarks();                      \
    benchmark::Shutdown();                                    \
    return 0;                                                 \
  }
