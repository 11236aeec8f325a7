// fuzz/model_file_fuzz.cpp: the model loader on arbitrary file bytes.
//
// The loader must refuse a file or give a model that keeps every rule of
// the tables, holds exactly the file's values, and makes practice lines
// that end: its own, lines weighted toward some codes, and lines kept to a
// set of codes, which must hold only those.  Its letters have an order.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "console/files.hpp"
#include "console/text.hpp"
#include "fuzz/fuzz_check.hpp"
#include "fuzz/memory_file.hpp"
#include "model/model_file.hpp"
#include "model/tables.hpp"
#include "text/generator.hpp"
#include "text/letter_order.hpp"
#include "text/random.hpp"
#include "text/weighting.hpp"

namespace {

// The file of m, laid out field by field as model_file.hpp describes it.
std::vector<std::uint8_t> Layout(const model::MarkovModel& m) {
  std::vector<std::uint8_t> bytes;
  const auto word = [&bytes](std::uint16_t w) {
    bytes.push_back(static_cast<std::uint8_t>(w & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(w >> 8));
  };
  for (std::size_t level = 1; level <= model::Levels; ++level) {
    word(m.nodeCount[level]);
  }
  word(m.counts.used);
  for (std::size_t c = 1; c <= model::CodeCount; ++c) word(m.rootTable[c]);
  for (std::size_t level = 1; level <= model::Levels; ++level) {
    const auto table = model::NodeTable(m, level);
    for (std::size_t i = 1; i <= m.nodeCount[level]; ++i) {
      bytes.push_back(table[i].code);
      word(table[i].sibling);
      word(table[i].link);
    }
  }
  for (std::size_t i = 1; i <= m.counts.used; ++i) word(m.counts.counters[i]);
  return bytes;
}

// True for what a practice line may hold: letters, space, apostrophe, period.
constexpr bool InLine(char ch) {
  return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || ch == ' ' ||
         ch == '\'' || ch == '.';
}

// The warm-up line of a load, then the first practice line.
constexpr int LinesToMake = 2;

// Makes LinesToMake lines from window on, with table when it is given; each
// must end, fit its buffer and hold only characters of the set.
void CheckLines(const model::MarkovModel& m, const text::ChoiceTable* table,
                text::CodeSet set, model::ContextWindow& window,
                text::RandomState& random) {
  text::SentenceFlags flags;
  console::Text line{};
  for (int n = 0; n < LinesToMake; ++n) {
    const std::uint16_t length =
        table == nullptr
            ? text::GenerateLine(m, window, flags, random, line)
            : text::GenerateLine(m, *table, window, flags, random, line);
    FUZZ_CHECK(length < line.size() && line[length] == 0);
    for (std::uint16_t i = 0; i < length; ++i) {
      FUZZ_CHECK(InLine(line[i]));
      bool afterSpace = false;
      const auto code =
          model::MapSampleByte(static_cast<std::uint8_t>(line[i]), afterSpace);
      FUZZ_CHECK(code && text::InSet(set, *code));
    }
  }
}

// The scratch space and tables of the choice and of the letter order, taken
// once for the whole run.
struct Choice {
  std::unique_ptr<text::ChoiceScratch> scratch =
      std::make_unique<text::ChoiceScratch>();
  std::unique_ptr<text::ChoiceTable> table =
      std::make_unique<text::ChoiceTable>();
  std::unique_ptr<text::LetterOrderScratch> orderScratch =
      std::make_unique<text::LetterOrderScratch>();
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  console::File file;
  FUZZ_CHECK(fuzz::OpenAsFile(data, size, file));
  const model::ModelTables tables = model::CreateModelTables();
  FUZZ_CHECK(tables.value != nullptr);
  model::MarkovModel& m = *tables.value;
  if (model::DecodeModel(file, m) != model::DecodeStatus::Accepted) return 0;
  FUZZ_CHECK(model::CheckInvariants(m));
  // As a load does: the context index of the accepted tree.
  model::BuildContextIndex(m);
  FUZZ_CHECK(model::CheckInvariants(m));
  FUZZ_CHECK(Layout(m) ==
             std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
  for (std::size_t i = m.counts.used + 1u; i <= model::MaxNodes; ++i) {
    FUZZ_CHECK(m.counts.counters[i] == 0);
  }
  // As a load does: five random codes in the window, then the lines.  Each
  // must end (one that never ends is a hang, which the fuzzer's timeout
  // reports), fit its buffer and hold only the model's characters.
  text::RandomState random = text::InitialRandomState;
  text::Randomize(random, static_cast<std::uint16_t>(size));
  model::ContextWindow window{};
  for (model::CharCode& code : window) {
    code = static_cast<model::CharCode>(
        text::PickInRange(model::CodeCount, text::Random(random)));
  }
  CheckLines(m, nullptr, text::EveryCode, window, random);
  // The same with weights on two codes and a pair that the file's size
  // picks, over every code and then over the set of the codes of its first
  // bytes (a few letters, say) and space.
  static Choice choice;
  text::Weights weights;
  const auto codeOf = [](std::size_t n) {
    return static_cast<model::CharCode>(n % model::CodeCount + 1);
  };
  weights.ofCode[codeOf(size)] = text::MaxWeight;
  weights.ofCode[codeOf(size / 7)] = 3 * text::WeightOne;
  weights.ofPair[codeOf(size / 3)][codeOf(size / 5)] = text::MaxWeight;
  FUZZ_CHECK(text::PrepareChoice(m, weights, text::EveryCode, *choice.scratch,
                                 *choice.table) == text::ChoiceStatus::Ready);
  CheckLines(m, choice.table.get(), text::EveryCode, window, random);
  text::CodeSet set = text::CodeBit(model::SpaceCode);
  for (std::size_t i = 0; i < size && i < 8; ++i)
    set |= text::CodeBit(codeOf(data[i]));
  const text::ChoiceStatus status =
      text::PrepareChoice(m, weights, set, *choice.scratch, *choice.table);
  FUZZ_CHECK(status == text::ChoiceStatus::Ready ||
             status == text::ChoiceStatus::NoWayOn);
  if (status == text::ChoiceStatus::Ready) {
    CheckLines(m, choice.table.get(), set, window, random);
  }
  text::LetterOrder order{};
  FUZZ_CHECK(text::FindLetterOrder(m, *choice.orderScratch, order) ==
             text::LetterOrderStatus::Found);
  std::uint32_t letters = 0;
  for (const model::CharCode code : order) {
    FUZZ_CHECK(code >= 1 && code <= 26);
    letters |= std::uint32_t{1} << code;
  }
  FUZZ_CHECK(letters == ((std::uint32_t{1} << 27) - 2));
  return 0;
}
