// fuzz/extraction_fuzz.cpp: sample extraction on arbitrary bytes.
//
// Any file of bytes is a sample.  Afterwards the tables keep their rules,
// and a model is present exactly when a 5-gram was counted.  (The lines of
// any model are the model loader's target: every model saves and loads.)
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "console/platform.hpp"
#include "console/terminal.hpp"
#include "fuzz/fuzz_check.hpp"
#include "model/extraction.hpp"
#include "model/tables.hpp"

namespace {

model::MarkovModel& Model() {
  static auto* const m = new model::MarkovModel;
  return *m;
}

// The sample: a file in memory, rewritten for every input, opened by name
// through the file layer as the M command opens a sample.
struct Sample {
  int fd = -1;
  std::string name;
};

const Sample& TheSample() {
  static const Sample sample = [] {
    Sample s;
    s.fd = ::memfd_create("pnt_sample", MFD_CLOEXEC);
    s.name = "/proc/self/fd/" + std::to_string(s.fd);
    // The progress lines of the extraction are not wanted on the screen.
    const int devNull = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    console::StartConsoleOn(devNull, devNull);
    return s;
  }();
  return sample;
}

bool WriteSample(const Sample& sample, const std::uint8_t* data,
                 std::size_t size) {
  if (::ftruncate(sample.fd, 0) != 0) return false;
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n =
        ::pwrite(sample.fd, data + done, size - done, static_cast<off_t>(done));
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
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
  const Sample& sample = TheSample();
  FUZZ_CHECK(WriteSample(sample, data, size));
  console::FileHandle file = 0;
  FUZZ_CHECK(console::OpenFile(file, sample.name, console::FileMode::Read) ==
             0);
  model::MarkovModel& m = Model();
  model::ContextWindow window{};
  const model::SampleEnd end = model::ReadSample(file, m, window);
  console::CloseFile(file, true);
  FUZZ_CHECK(model::CheckInvariants(m));
  // Five codes prime the window; each code after them counts a 5-gram.
  const std::size_t codes = CodesBeforeLastByte(data, size);
  FUZZ_CHECK((end == model::SampleEnd::TooSmall) == (codes < 5));
  FUZZ_CHECK(model::ModelPresent(m) == (codes > 5));
  return 0;
}
