// fuzz/key_model_file_fuzz.cpp: the whole keyboard's model file, and the
// folding of a sample, on arbitrary bytes.
//
// The loader must refuse a file or give a model whose five-grams keep their
// rules, whose file is the bytes it was read from, and whose lines end,
// fit their buffer, hold only the keys' characters, never close a pair that
// is not open, and are no shorter than a line is.  The same bytes as a
// sample fold into the keys' characters alone, and count into a model
// whose counts sum to what was folded.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "console/files.hpp"
#include "console/text.hpp"
#include "fuzz/fuzz_check.hpp"
#include "fuzz/memory_file.hpp"
#include "model/file_bytes.hpp"
#include "model/key_folding.hpp"
#include "model/key_model.hpp"
#include "model/key_model_file.hpp"
#include "text/key_lines.hpp"
#include "text/random.hpp"

namespace {

// The file of m, laid out field by field as key_model_file.hpp says.
std::vector<std::uint8_t> Layout(const model::KeyModel& m) {
  std::vector<std::uint8_t> bytes(model::KeyModelSignature.begin(),
                                  model::KeyModelSignature.end());
  const auto word = [&bytes](std::uint32_t w, int size) {
    for (int i = 0; i < size; ++i) {
      bytes.push_back(static_cast<std::uint8_t>(w >> (8 * i)));
    }
  };
  word(model::KeyModelVersion, 2);
  word(m.chars, 4);
  word(static_cast<std::uint32_t>(m.grams.count), 4);
  for (const model::PairSpans& s : m.spans) {
    word(s.closed, 4);
    word(s.inside, 4);
  }
  for (const model::KeyGram& g : m.grams.All()) {
    for (int i = 4; i >= 0; --i) {
      bytes.push_back(static_cast<std::uint8_t>(g.key >> (7 * i) & 0x7F));
    }
    word(g.count, 4);
  }
  std::uint32_t crc = 0;
  for (const std::uint8_t b : bytes) crc = model::NextCrc(crc, b);
  word(crc, 4);
  return bytes;
}

// Lines from m, from the context of one of its five-grams.
void CheckLines(const model::KeyModel& m, std::size_t pick) {
  text::RandomState random = static_cast<text::RandomState>(pick);
  model::KeyContext window =
      model::GramContext(m.grams.value[pick % m.grams.count].key);
  text::CharWeights favour{};
  favour[pick % 95 + 0x20] = text::MaxWeight;
  for (int n = 0; n < 3; ++n) {
    console::Text line{};
    const std::uint16_t length = text::GenerateKeyLine(
        m, window, random, line, n == 2 ? &favour : nullptr);
    FUZZ_CHECK(length >= 60 && length < line.size() && line[length] == 0);
    FUZZ_CHECK(line[0] != ' ' && line[length - 1] != ' ');
    std::vector<char> open;
    const auto& order0 = m.orders[0];
    bool onlyClosers = true;
    for (std::size_t i = 0; i < order0.slots.value[0].count; ++i) {
      const char c = static_cast<char>(order0.successors.value[i].key);
      onlyClosers =
          onlyClosers && (c == ' ' || c == ')' || c == ']' || c == '}');
    }
    for (std::uint16_t i = 0; i < length; ++i) {
      const char c = line[i];
      FUZZ_CHECK(model::IsKeyChar(static_cast<std::uint8_t>(c)));
      const std::string_view closers = ")]}";
      const std::string_view openers = "([{";
      if (const std::size_t k = closers.find(c); k != std::string_view::npos) {
        // A closer of no open pair only from a sample of nothing else.
        FUZZ_CHECK((!open.empty() && open.back() == openers[k]) || onlyClosers);
        if (!open.empty()) open.pop_back();
      } else if (c == '"' && !open.empty() && open.back() == '"') {
        open.pop_back();
      } else if (openers.find(c) != std::string_view::npos || c == '"') {
        open.push_back(c);
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  // The bytes as a sample.
  {
    model::FoldState alone;
    std::vector<char> folded(model::FoldedSize(size));
    const std::size_t n = model::FoldBytes(alone, bytes, folded);
    for (std::size_t i = 0; i < n; ++i) {
      FUZZ_CHECK(model::IsKeyChar(static_cast<std::uint8_t>(folded[i])));
      FUZZ_CHECK(i == 0 || folded[i] != ' ' || folded[i - 1] != ' ');
    }
    model::FoldState fold;
    model::KeyCounting counting;
    FUZZ_CHECK(model::CountSampleBytes(counting, fold, bytes) ==
               model::KeyStatus::Ok);
    model::KeyModel sampled;
    const model::KeyStatus made = model::FinishSample(counting, fold, sampled);
    FUZZ_CHECK(made == model::KeyStatus::Ok ||
               made == model::KeyStatus::TooSmall);
    if (made == model::KeyStatus::Ok) {
      FUZZ_CHECK(model::CheckKeyGrams(sampled.grams.All(), sampled.chars,
                                      sampled.spans));
      FUZZ_CHECK(sampled.chars == fold.written);
      CheckLines(sampled, size);
    }
  }
  // The bytes as a model file.
  console::File file;
  FUZZ_CHECK(fuzz::OpenAsFile(data, size, file));
  model::KeyModel m;
  if (model::ReadKeyModel(file, m) != model::KeyLoadStatus::Loaded) {
    FUZZ_CHECK(!model::KeyModelPresent(m));
    return 0;
  }
  FUZZ_CHECK(model::CheckKeyGrams(m.grams.All(), m.chars, m.spans));
  FUZZ_CHECK(Layout(m) ==
             std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
  CheckLines(m, size);
  return 0;
}
