// model/model_file.cpp: the model data file.
#include "model/model_file.hpp"

#include <algorithm>
#include <array>

#include "model/file_bytes.hpp"

namespace model {

namespace {

void PutRecords(ByteWriter& out, std::span<const NodeRecord> table,
                RecordIndex count) {
  for (const NodeRecord& r : table.subspan(1, count)) {
    out.Byte(r.code);
    out.Uint16LittleEndian(r.sibling);
    out.Uint16LittleEndian(r.link);
  }
}

// The model file's bytes read into m and checked.
DecodeStatus DecodeBytes(console::File& file, MarkovModel& m) {
  ByteReader in{file};
  for (std::size_t level = 1; level <= Levels; ++level) {
    m.nodeCount[level] = in.Uint16LittleEndian();
    // Every model that extraction makes holds a record at every level.
    if (in.ended || m.nodeCount[level] == 0 ||
        m.nodeCount[level] > Capacity(level)) {
      return DecodeStatus::Refused;
    }
  }
  m.counts.used = in.Uint16LittleEndian();
  if (in.ended || m.counts.used > MaxNodes) return DecodeStatus::Refused;
  for (CharCode c = 1; c <= CodeCount; ++c) {
    m.rootTable[c] = in.Uint16LittleEndian();
  }
  for (std::size_t level = 1; level <= Levels; ++level) {
    const std::span<NodeRecord> table = NodeTable(m, level);
    for (NodeRecord& r : table.subspan(1, m.nodeCount[level])) {
      r.code = in.Byte();
      r.sibling = in.Uint16LittleEndian();
      r.link = in.Uint16LittleEndian();
    }
    // A file cut short is refused where it ends, not read to its promise.
    if (in.ended) return DecodeStatus::Refused;
  }
  std::array<std::uint16_t, MaxNodes + 1>& counters = m.counts.counters;
  for (RecordIndex i = 1; i <= m.counts.used; ++i) {
    counters[i] = in.Uint16LittleEndian();
  }
  if (in.ended || !in.AtEnd()) return DecodeStatus::Refused;
  return CheckInvariants(m) ? DecodeStatus::Accepted : DecodeStatus::Refused;
}

}  // namespace

void WriteModel(const MarkovModel& m, console::File& file) {
  ByteWriter out{file};
  for (std::size_t level = 1; level <= Levels; ++level) {
    out.Uint16LittleEndian(m.nodeCount[level]);
  }
  out.Uint16LittleEndian(m.counts.used);
  for (CharCode c = 1; c <= CodeCount; ++c) {
    out.Uint16LittleEndian(m.rootTable[c]);
  }
  for (std::size_t level = 1; level <= Levels; ++level) {
    PutRecords(out, NodeTable(m, level), m.nodeCount[level]);
  }
  for (const std::uint16_t counter :
       std::span(m.counts.counters).subspan(1, m.counts.used)) {
    out.Uint16LittleEndian(counter);
  }
  out.Flush();
}

DecodeStatus DecodeModel(console::File& file, MarkovModel& scratch) {
  const DecodeStatus status = DecodeBytes(file, scratch);
  return file.failed ? DecodeStatus::ReadFailed : status;
}

void AdoptModel(MarkovModel& m, const MarkovModel& decoded) {
  m.rootTable = decoded.rootTable;
  for (std::size_t level = 1; level <= Levels; ++level) {
    // Records past either count are zero in decoded: copying as far as the
    // larger one clears what the old model held beyond the new one.
    const std::size_t count =
        std::max(m.nodeCount[level], decoded.nodeCount[level]);
    const std::span<const NodeRecord> from = NodeTable(decoded, level);
    std::copy_n(from.begin() + 1, count, NodeTable(m, level).begin() + 1);
  }
  m.nodeCount = decoded.nodeCount;
  m.counts.used = decoded.counts.used;
  const auto loaded =
      std::span(decoded.counts.counters).subspan(1, decoded.counts.used);
  std::copy(loaded.begin(), loaded.end(), m.counts.counters.begin() + 1);
  BuildContextIndex(m);
}

}  // namespace model
