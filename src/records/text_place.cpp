// records/text_place.cpp: where the latest practice of a text file began.
#include "records/text_place.hpp"

#include <array>
#include <cstring>
#include <span>
#include <utility>

#include "console/files.hpp"
#include "console/memory.hpp"
#include "records/key_reader.hpp"

namespace records {

namespace {

constexpr std::uint8_t Lf = 0x0A;
constexpr char Cr = 0x0D;
// The key file is read from its end back in blocks of this many bytes.
constexpr std::size_t BackBlockSize = 64 * 1024;
constexpr std::size_t MaxNumberDigits = 10;
constexpr std::uint64_t MaxNumber = 0xFFFFFFFF;
constexpr std::size_t DateTimeT = 10;  // where "T" stands in the date
constexpr unsigned HexBase = 16;

// A decimal number of 32 bits, without a leading zero, the whole of text.
std::optional<std::uint32_t> Number(std::string_view text) {
  if (text.empty() || text.size() > MaxNumberDigits ||
      (text.size() > 1 && text[0] == '0')) {
    return std::nullopt;
  }
  std::uint64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  if (value > MaxNumber) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

// SumDigits small hex digits, the whole of text.
std::optional<std::uint32_t> Sum(std::string_view text) {
  if (text.size() != SumDigits) return std::nullopt;
  std::uint32_t value = 0;
  for (const char c : text) {
    const bool digit = c >= '0' && c <= '9';
    if (!digit && (c < 'a' || c > 'f')) return std::nullopt;
    value = value * HexBase +
            static_cast<std::uint32_t>(digit ? c - '0' : c - 'a' + 10);
  }
  return value;
}

// The line of lineBytes that ends at end (exclusive), its CR cut off.
std::string_view LineBefore(const std::uint8_t* bytes, std::size_t from,
                            std::size_t end) {
  std::string_view line(reinterpret_cast<const char*>(bytes) + from,
                        end - from);
  if (!line.empty() && line.back() == Cr) line.remove_suffix(1);
  return line;
}

// The last LF in bytes[0, end); end when there is none.
std::size_t LastLineEnd(const std::uint8_t* bytes, std::size_t end) {
  for (std::size_t at = end; at > 0; --at) {
    if (bytes[at - 1] == Lf) return at - 1;
  }
  return end;
}

}  // namespace

std::optional<TextPage> TextPageOfLine(std::string_view line,
                                       std::string_view file) {
  const std::size_t dateEnd = line.find(FieldSeparator);
  if (dateEnd != KeyDateTimeSize || line[DateTimeT] != 'T') {
    return std::nullopt;
  }
  line.remove_prefix(dateEnd + 1);
  bool text = false;
  bool sameFile = false;
  std::optional<std::uint32_t> number;
  std::optional<std::uint32_t> column;
  std::optional<std::uint32_t> sum;
  std::array<bool, 5> seen{};
  const auto once = [&seen](std::size_t field) {
    return !std::exchange(seen[field], true);
  };
  while (!line.empty()) {
    const std::size_t end = line.find(FieldSeparator);
    std::string_view field = line.substr(0, end);
    if (end == std::string_view::npos) {
      line = {};
    } else {
      line.remove_prefix(end + 1);
    }
    const std::size_t nameEnd = field.find(NameEnd);
    if (nameEnd == std::string_view::npos) return std::nullopt;
    const std::string_view name = field.substr(0, nameEnd);
    field.remove_prefix(nameEnd + 1);
    bool ok = true;
    if (name == ModeField) {
      ok = once(0);
      text = field == TextMode;
    } else if (name == FileField) {
      ok = once(1);
      sameFile = field == file;
    } else if (name == LineField) {
      number = Number(field);
      ok = once(2) && number.value_or(0) > 0;
    } else if (name == ColumnField) {
      column = Number(field);
      ok = once(3) && column;
    } else if (name == SumField) {
      sum = Sum(field);
      ok = once(4) && sum;
    }
    if (!ok) return std::nullopt;
  }
  if (!text || !sameFile || !number || !column || !sum) return std::nullopt;
  return TextPage{
      .file = file, .line = *number, .column = *column, .sum = *sum};
}

PlaceRead ReadLatestPage(const console::Name& keyFile, std::string_view file,
                         TextPage& page) {
  console::File f;
  const console::FileStatus status =
      console::OpenFile(f, keyFile, console::FileMode::ReadOwn);
  if (status == console::FileStatus::NotFound) return PlaceRead::NotFound;
  if (status != console::FileStatus::Ok) return PlaceRead::Failed;
  // A block, and after it the start of a line whose end came in the block
  // read before it (a later one): at most a line that a reader keeps.
  const auto buffer = console::TakeZeroed<
      std::array<std::uint8_t, BackBlockSize + MaxReadLineSize>>();
  if (buffer.value == nullptr) return PlaceRead::OutOfMemory;
  std::uint8_t* const blockEnd = buffer.value->data() + BackBlockSize;
  std::uint64_t position = console::FileLength(f);
  std::size_t held = 0;  // bytes of the line held at blockEnd
  bool heldEnded =
      false;             // an LF follows them: the file's last bytes have none
  bool heldCut = false;  // their line was longer than a reader keeps
  const auto found = [&](std::string_view line) {
    if (line.size() > MaxReadLineSize) return false;
    const std::optional<TextPage> p = TextPageOfLine(line, file);
    if (p) page = {.line = p->line, .column = p->column, .sum = p->sum};
    return p.has_value();
  };
  for (;;) {
    const auto n = static_cast<std::size_t>(
        std::min<std::uint64_t>(BackBlockSize, position));
    position -= n;
    console::SetPosition(f, position);
    std::uint8_t* const region = blockEnd - n;
    if (console::ReadBytes(f, std::span(region, n)) != n)
      return PlaceRead::Failed;
    std::size_t end = n + held;
    bool ended = heldEnded;
    bool cut = heldCut;
    for (std::size_t lf = LastLineEnd(region, end); lf != end;
         lf = LastLineEnd(region, end)) {
      if (ended && !cut && found(LineBefore(region, lf + 1, end))) {
        return PlaceRead::Found;
      }
      ended = true;
      cut = false;
      end = lf;
    }
    if (position == 0) {
      return ended && !cut && found(LineBefore(region, 0, end))
                 ? PlaceRead::Found
                 : PlaceRead::None;
    }
    heldEnded = ended;
    heldCut = cut || end > MaxReadLineSize;
    held = heldCut ? 0 : end;
    if (held > 0) std::memmove(blockEnd, region, held);
  }
}

}  // namespace records
