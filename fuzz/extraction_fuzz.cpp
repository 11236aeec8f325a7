// fuzz/extraction_fuzz.cpp: sample extraction on arbitrary bytes.
//
// Any file of bytes is a sample.  Afterwards the tables keep their rules,
// and a model is present exactly when a 5-gram was counted.  (The lines of
// any model are the model loader's target: every model saves and loads.)
#include <cstddef>
#include <cstdint>

#include "console/files.hpp"
#include "fuzz/fuzz_check.hpp"
#include "fuzz/memory_file.hpp"
#include "model/extraction.hpp"
#include "model/normalise.hpp"
#include "model/tables.hpp"

namespace {

model::MarkovModel& Model() {
  static auto* const m = new model::MarkovModel;
  return *m;
}

// How many codes the sample gives before its last byte, which is never used.
std::size_t CodesBeforeLastByte(const std::uint8_t* data, std::size_t size) {
  bool afterSpace = false;
  std::size_t codes = 0;
  for (std::size_t i = 0; i + 1 < size; ++i) {
    if (model::MapSampleByte(data[i], afterSpace)) ++codes;
  }
  return codes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  // The sample is opened by name through the file layer, as the M command
  // opens one.
  console::File file;
  FUZZ_CHECK(fuzz::OpenAsFile(data, size, file));
  model::MarkovModel& m = Model();
  model::ContextWindow window{};
  model::SampleReading reading;
  FUZZ_CHECK(reading.index.value != nullptr);
  model::ClearModel(m);
  model::SampleStep step = model::SampleStep::Reading;
  do {
    step = model::ReadSample(reading, file, m, window);
    FUZZ_CHECK(step != model::SampleStep::ReductionFailed);
  } while (!model::SampleDone(step));
  if (step != model::SampleStep::TooSmall) model::NormaliseModel(m);
  FUZZ_CHECK(model::CheckInvariants(m));
  // Five codes prime the window; each code after them counts a 5-gram.
  const std::size_t codes = CodesBeforeLastByte(data, size);
  FUZZ_CHECK((step == model::SampleStep::TooSmall) == (codes < 5));
  FUZZ_CHECK(model::ModelPresent(m) == (codes > 5));
  return 0;
}
