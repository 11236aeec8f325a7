// bench/model_file_bench.cpp: saving and loading a full model, and refusing
// a damaged one.
//
// The save is timed on tmpfs, where the fsync of the atomic save costs
// nothing, and again on the disk of the temporary folder, fsync included:
// the difference is the fsync.
#include "bench_support.hpp"
#include "model/model_file.hpp"

namespace {

// A scratch folder on tmpfs, or on the disk when there is none.
const bench::ScratchDir& MemoryScratch() {
  static const bench::ScratchDir dir(
      std::filesystem::is_directory("/dev/shm")
          ? "/dev/shm"
          : std::filesystem::temp_directory_path());
  return dir;
}

// Saves m to path as the W command does; false when any step failed.
bool Save(const model::MarkovModel& m, const std::string& path) {
  console::File file;
  if (console::OpenReplacement(file, console::GivenName(path)) !=
      console::FileStatus::Ok) {
    return false;
  }
  model::WriteModel(m, file);
  return console::CommitReplacement(file) == console::FileStatus::Ok;
}

// Loads path into m as the R command does: checked whole in tables of its
// own, then put in place.
bool Load(const std::string& path, model::MarkovModel& m) {
  console::File file;
  const model::ModelTables scratch = model::CreateModelTables();
  if (scratch.value == nullptr ||
      console::OpenFile(file, console::GivenName(path),
                        console::FileMode::Read) != console::FileStatus::Ok ||
      model::DecodeModel(file, *scratch.value) !=
          model::DecodeStatus::Accepted) {
    return false;
  }
  model::AdoptModel(m, *scratch.value);
  return true;
}

// Saves the full model to path each time; the file must load back equal.
void SaveTo(benchmark::State& state, const std::string& path) {
  const model::MarkovModel& m = *bench::TheFullModel().m;
  for (auto _ : state) {
    if (!Save(m, path)) {
      state.SkipWithError("the save failed");
      return;
    }
  }
  const std::string bytes = bench::ReadWholeFile(path);
  auto loaded = std::make_unique<model::MarkovModel>();
  if (!Load(path, *loaded) || !bench::SameModel(*loaded, m)) {
    state.SkipWithError("the saved file does not load back equal");
    return;
  }
  bench::SetBytesPerIteration(state, bytes.size());
  state.SetLabel(bench::Shape(m));
}

void BM_SaveModel(benchmark::State& state) {
  SaveTo(state, MemoryScratch().Path("pnt.dat"));
}
BENCHMARK(BM_SaveModel)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_SaveModelWithFsync(benchmark::State& state) {
  SaveTo(state, bench::DiskScratch().Path("pnt.dat"));
}
BENCHMARK(BM_SaveModelWithFsync)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Opens, reads and closes a saved full model, as the R command does; the
// model read must be the one saved.
void BM_LoadModel(benchmark::State& state) {
  const model::MarkovModel& saved = *bench::TheFullModel().m;
  const std::string path = MemoryScratch().Path("load.dat");
  if (!Save(saved, path)) {
    state.SkipWithError("the save failed");
    return;
  }
  auto m = std::make_unique<model::MarkovModel>();
  for (auto _ : state) {
    if (!Load(path, *m)) {
      state.SkipWithError("the saved file did not load");
      return;
    }
  }
  if (!bench::SameModel(*m, saved)) {
    state.SkipWithError("the model loaded is not the one saved");
    return;
  }
  state.SetLabel(bench::Shape(*m));
}
BENCHMARK(BM_LoadModel)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Refuses, as the R command does, the file of a full model cut after its
// header, which promises every table: what is missing must be found missing
// at once, not asked for byte by byte.
void BM_RefuseModelCutAfterItsHeader(benchmark::State& state) {
  constexpr std::size_t HeaderBytes =
      2 * (model::Levels + 1 + model::CodeCount);
  const std::string path = MemoryScratch().Path("cut.dat");
  if (!Save(*bench::TheFullModel().m, path)) {
    state.SkipWithError("the save failed");
    return;
  }
  std::filesystem::resize_file(path, HeaderBytes);
  auto m = std::make_unique<model::MarkovModel>();
  for (auto _ : state) {
    if (Load(path, *m)) {
      state.SkipWithError("the cut file was taken");
      return;
    }
  }
}
BENCHMARK(BM_RefuseModelCutAfterItsHeader)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

}  // namespace

PNT_BENCHMARK_MAIN();
