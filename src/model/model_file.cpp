// model/model_file.cpp: the model data file.
#include "model/model_file.hpp"

#include <algorithm>
#include <string_view>

#include "console/console_io.hpp"
#include "console/messages.hpp"
#include "practice/generator.hpp"
#include "practice/random.hpp"

namespace model {

namespace {

constexpr std::string_view DefaultModelName = "pnt.dat";
// A save hands the file layer this many bytes at a time.
constexpr std::size_t WriteBlockSize = 4096;

// A file is read whole into fileBytes and checked in scratch before anything
// of the program's model changes.  One byte more than the longest file tells
// a file that is too long.
std::array<std::uint8_t, MaxModelFileSize + 1> fileBytes;
MarkovModel scratch;

// Puts the file's words and bytes in order, low byte first, and hands them
// to the file layer a block at a time.
struct ByteWriter {
  console::FileHandle file;
  std::array<std::uint8_t, WriteBlockSize> block{};
  std::size_t pos = 0;
  void Byte(std::uint8_t b) {
    if (pos == block.size()) Flush();
    block[pos++] = b;
  }
  void Word(std::uint16_t w) {
    Byte(static_cast<std::uint8_t>(w & 0xFF));
    Byte(static_cast<std::uint8_t>(w >> 8));
  }
  void Flush() {
    console::WriteBytes(file, std::span(block).first(pos));
    pos = 0;
  }
};

void PutRecords(ByteWriter& out, std::span<const NodeRecord> table,
                RecordIndex count) {
  for (const NodeRecord& r : table.subspan(1, count)) {
    out.Byte(r.code);
    out.Word(r.sibling);
    out.Word(r.link);
  }
}

// Reads the file's words and bytes in order, low byte first.
struct ByteReader {
  std::span<const std::uint8_t> bytes;
  std::size_t pos = 0;
  std::uint8_t Byte() { return bytes[pos++]; }
  std::uint16_t Word() {
    const std::uint16_t low = Byte();
    return static_cast<std::uint16_t>(low | (Byte() << 8));
  }
};

std::size_t FileSizeFor(const MarkovModel& m) {
  std::size_t records = 0;
  for (std::size_t level = 1; level <= Levels; ++level) {
    records += m.nodeCount[level];
  }
  return ModelHeaderSize + RecordSize * records + CounterSize * m.counts.used;
}

}  // namespace

bool WriteModelFile(const MarkovModel& m, std::span<const char> name) {
  console::FileHandle file = 0;
  if (console::OpenReplacement(file, name) != 0) {
    console::WriteNameLine(console::msg::ErrorLead, name,
                           console::msg::CannotOpen);
    return false;
  }
  console::WriteNameLine(console::msg::OpenedLead, name,
                         console::msg::OpenedTail);
  ByteWriter out{file};
  for (std::size_t level = 1; level <= Levels; ++level) {
    out.Word(m.nodeCount[level]);
  }
  out.Word(m.counts.used);
  for (CharCode c = 1; c <= CodeCount; ++c) out.Word(m.rootTable[c]);
  for (std::size_t level = 1; level <= Levels; ++level) {
    console::WriteLine(console::msg::Writing);
    PutRecords(out, NodeTable(m, level), m.nodeCount[level]);
  }
  console::WriteLine(console::msg::Writing);
  for (const std::uint16_t counter :
       std::span(m.counts.counters).subspan(1, m.counts.used)) {
    out.Word(counter);
  }
  out.Flush();
  console::WriteNewLine();
  if (!console::CommitReplacement(file)) {
    console::WriteNameLine(console::msg::ErrorLead, name,
                           console::msg::CannotWrite);
    return false;
  }
  return true;
}

DecodeStatus DecodeModel(std::span<const std::uint8_t> bytes, MarkovModel& m) {
  m.contextIndex.built = false;
  if (bytes.size() < ModelHeaderSize) return DecodeStatus::Refused;
  ByteReader in{bytes};
  for (std::size_t level = 1; level <= Levels; ++level) {
    m.nodeCount[level] = in.Word();
    // Every model that extraction makes holds a record at every level.
    if (m.nodeCount[level] == 0 || m.nodeCount[level] > Capacity(level)) {
      return DecodeStatus::Refused;
    }
  }
  m.counts.used = in.Word();
  if (m.counts.used > MaxNodes || bytes.size() != FileSizeFor(m)) {
    return DecodeStatus::Refused;
  }
  for (CharCode c = 1; c <= CodeCount; ++c) m.rootTable[c] = in.Word();
  for (std::size_t level = 1; level <= Levels; ++level) {
    const std::span<NodeRecord> table = NodeTable(m, level);
    for (NodeRecord& r : table.subspan(1, m.nodeCount[level])) {
      r.code = in.Byte();
      r.sibling = in.Word();
      r.link = in.Word();
    }
    std::fill(table.begin() + 1 + m.nodeCount[level], table.end(),
              NodeRecord{});
  }
  std::array<std::uint16_t, MaxNodes + 1>& counters = m.counts.counters;
  for (RecordIndex i = 1; i <= m.counts.used; ++i) counters[i] = in.Word();
  std::fill(counters.begin() + 1 + m.counts.used, counters.end(),
            std::uint16_t{0});
  return CheckInvariants(m) ? DecodeStatus::Accepted : DecodeStatus::Refused;
}

DecodeStatus ReadModelFile(console::FileHandle file, MarkovModel& m) {
  const std::size_t length = console::ReadBytes(file, fileBytes);
  if (DecodeModel(std::span(fileBytes).first(length), scratch) !=
      DecodeStatus::Accepted) {
    return DecodeStatus::Refused;
  }
  m.nodeCount = scratch.nodeCount;
  m.counts.used = scratch.counts.used;
  m.rootTable = scratch.rootTable;
  for (std::size_t level = 1; level <= Levels; ++level) {
    console::WriteLine(console::msg::Loading);
    const std::span<const NodeRecord> from = NodeTable(scratch, level);
    std::copy(from.begin(), from.end(), NodeTable(m, level).begin());
  }
  console::WriteLine(console::msg::Loading);
  const auto loaded =
      std::span(scratch.counts.counters).first(1u + m.counts.used);
  std::copy(loaded.begin(), loaded.end(), m.counts.counters.begin());
  BuildContextIndex(m);
  console::WriteNewLine();
  return DecodeStatus::Accepted;
}

void SaveModel() {
  const MarkovModel& m = CurrentModel();
  if (!ModelPresent(m)) {
    console::WriteText(console::msg::BuildModelFirst);
    console::WriteNewLine();
    console::WriteNewLine();
    return;
  }
  console::Text name{};
  console::AskFileName(console::msg::ModelPrompt, DefaultModelName, name);
  console::FileHandle existing = 0;
  if (console::OpenFile(existing, name, console::FileMode::Read) == 0) {
    console::CloseFile(existing, true);
    console::WriteText(console::msg::ErrorLead);
    console::WriteText(name);
    console::WriteText(console::msg::ExistsOverwrite);
    if (!console::ReadYesNo()) return;
  }
  static_cast<void>(WriteModelFile(m, name));
}

void LoadModel() {
  console::Text name{};
  console::AskFileName(console::msg::ModelPrompt, DefaultModelName, name);
  console::FileHandle file = 0;
  if (console::OpenFile(file, name, console::FileMode::Read) != 0) {
    console::WriteNameLine(console::msg::ErrorLead, name,
                           console::msg::CannotOpen);
    return;
  }
  console::WriteNameLine(console::msg::OpenedLead, name,
                         console::msg::OpenedTail);
  MarkovModel& m = CurrentModel();
  const DecodeStatus status = ReadModelFile(file, m);
  console::CloseFile(file, true);
  if (status != DecodeStatus::Accepted) {
    console::WriteNameLine(console::msg::ErrorLead, name,
                           console::msg::NotModelFile);
    return;
  }
  ContextWindow& window = CurrentWindow();
  practice::RandomState& random = practice::CurrentRandomState();
  for (CharCode& code : window) {
    code = static_cast<CharCode>(
        practice::PickInRange(CodeCount, practice::Random(random)));
  }
  static_cast<void>(practice::GenerateLine(
      m, window, practice::CurrentSentenceFlags(), random, name));
}

}  // namespace model
