// Test helpers: models built from short sample texts, and the generator's
// state with its lines.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/files.hpp"
#include "model/extraction.hpp"
#include "model/normalise.hpp"
#include "model/tables.hpp"
#include "scratch_dir.hpp"
#include "text/generator.hpp"
#include "text/random.hpp"
#include "text/weighting.hpp"

namespace testing_support {

// The English text of tests/data, a few pages long.
inline std::string EnglishSample() {
  const auto path =
      std::filesystem::path(__FILE__).parent_path() / "data" / "english.txt";
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Letters and separators from a fixed generator: far more than 13000
// different 5-grams, enough to fill a table.
inline std::string NoiseSample(std::size_t length) {
  std::string text;
  std::uint32_t state = 4321;
  for (std::size_t i = 0; i < length; ++i) {
    state = state * 1103515245u + 12345u;
    text += static_cast<char>('a' + (state >> 16) % 27);  // '{' separates
  }
  return text + "\n";
}

// Runs the extraction over sample (a file's whole bytes) into m and window,
// as the M command does, and normalises what was counted.  Every step is
// added to steps; the last one is returned.
inline model::SampleStep ReadSampleText(
    std::string_view sample, model::MarkovModel& m,
    model::ContextWindow& window,
    std::vector<model::SampleStep>* steps = nullptr) {
  const ScratchDir dir("sample");
  dir.Write("sample", sample);
  console::File file;
  if (console::OpenFile(file, console::GivenName(dir.Path("sample")),
                        console::FileMode::Read) != console::FileStatus::Ok) {
    ADD_FAILURE() << "cannot open the sample";
    return model::SampleStep::TooSmall;
  }
  model::SampleReading reading;
  model::ClearModel(m);
  model::SampleStep step = model::SampleStep::Reading;
  do {
    step = model::ReadSample(reading, file, m, window);
    if (steps != nullptr) steps->push_back(step);
  } while (!model::SampleDone(step));
  if (step == model::SampleStep::Ended ||
      step == model::SampleStep::CapacityLimit) {
    model::NormaliseModel(m);
  }
  return step;
}

// A model built from sample; window receives the sample's last five codes.
inline std::unique_ptr<model::MarkovModel> ModelFromSample(
    std::string_view sample, model::ContextWindow& window) {
  auto m = std::make_unique<model::MarkovModel>();
  static_cast<void>(ReadSampleText(sample, *m, window));
  return m;
}

// The code of a character of the model's alphabet.
constexpr model::CharCode CodeOf(char c) {
  switch (c) {
  case ' ': return model::SpaceCode;
  case '\'': return model::ApostropheCode;
  case '.': return model::PeriodCode;
  default: return static_cast<model::CharCode>(c - 'a' + 1);
  }
}

// Follows text (lower case) down the tree from its first code, and returns
// the link of the record of its last code: for a four-code context the head
// of its successor list, for a 5-gram its counter; 0 when the tree does not
// hold it.
inline model::RecordIndex Follow(const model::MarkovModel& m,
                                 std::string_view text) {
  model::RecordIndex node = m.rootTable[CodeOf(text[0])];
  for (std::size_t level = 1; level < text.size() && node != 0; ++level) {
    model::RecordIndex last = 0;
    const auto found =
        model::FindInList(m, level, node, CodeOf(text[level]), last);
    if (!found) return 0;
    node = model::NodeTable(m, level)[*found].link;
  }
  return node;
}

// A model in which "abcd" is followed by n different letters, p, q, ...,
// once each in each of two rounds, in that order along its list; every other
// context has one successor.  (The leading space fills the window with the
// first five codes, so that the first 5-gram counts too.)
inline std::unique_ptr<model::MarkovModel> ListModel(std::size_t n) {
  std::string sample = " ";
  for (int round = 0; round < 2; ++round) {
    for (std::size_t i = 0; i < n; ++i) {
      sample += "abcd" + std::string(1, static_cast<char>('p' + i)) + " ";
    }
  }
  model::ContextWindow unused{};
  return ModelFromSample(sample + "\n", unused);
}

// The level-4 records of the list of the context text, in list order.
inline std::vector<model::RecordIndex> ListRecords(const model::MarkovModel& m,
                                                   std::string_view text) {
  std::vector<model::RecordIndex> records;
  for (model::RecordIndex r = Follow(m, text); r != 0;
       r = model::NodeTable(m, model::Levels)[r].sibling) {
    records.push_back(r);
  }
  return records;
}

// The code of a window as five characters of text.
inline model::ContextWindow WindowOf(std::string_view text) {
  model::ContextWindow w{};
  for (std::size_t p = 0; p < w.size(); ++p) w[p] = CodeOf(text[p]);
  return w;
}

// The records of level, every one up to the capacity, as (code, sibling,
// link); with withCodes false the codes read 0.
inline std::vector<std::array<std::uint16_t, 3>> RecordsOf(
    const model::MarkovModel& m, std::size_t level, bool withCodes = true) {
  std::vector<std::array<std::uint16_t, 3>> records;
  for (const model::NodeRecord& r : model::NodeTable(m, level)) {
    const auto code = static_cast<std::uint16_t>(withCodes ? r.code : 0);
    records.push_back({code, r.sibling, r.link});
  }
  return records;
}

// The program's line buffer.
inline constexpr std::size_t LineBuffer = 128;

// The generator's state, and the lines it makes from a model with the
// model's own choice or with a choice table.
struct Generator {
  model::ContextWindow window{};
  text::SentenceFlags flags{};
  text::RandomState random = 1;

  std::string Line(const model::MarkovModel& m,
                   const text::ChoiceTable* table = nullptr) {
    std::array<char, LineBuffer> line{};
    line.fill('#');
    const std::uint16_t length =
        table == nullptr
            ? text::GenerateLine(m, window, flags, random, line)
            : text::GenerateLine(m, *table, window, flags, random, line);
    EXPECT_EQ(line[length], 0) << "NUL after the line";
    return std::string(line.data(), length);
  }
};

// A generator state whose next draw is draw, found by trying states in turn
// with the program's own random numbers.
inline text::RandomState StateBeforeDraw(std::uint16_t draw) {
  constexpr text::RandomState Tries = text::RandomState{1} << 24;
  for (text::RandomState state = 0; state < Tries; ++state) {
    text::RandomState next = state;
    if (text::Random(next) == draw) return state;
  }
  ADD_FAILURE() << "no state draws " << draw;
  return 0;
}

}  // namespace testing_support
