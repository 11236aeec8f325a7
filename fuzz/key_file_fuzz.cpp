// fuzz/key_file_fuzz.cpp: the key file's reader, its view and its writer on
// arbitrary bytes.
//
// The first byte of an input sets the size of the blocks the file is fed
// in, the second the view's width, look and layout; the rest is the key
// file.  The reader must account for every line, read the same in blocks as
// at once, and keep counts in reason; the view must keep to its width.  The
// same bytes, read as keys typed, make a practice whose line the reader
// must read back as it was counted.  The focus found in the file favours
// at most its few codes and pairs, each by a weight within its bounds.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "coach/focus.hpp"
#include "fuzz/fuzz_check.hpp"
#include "fuzz/view_input.hpp"
#include "practice/key_stats.hpp"
#include "records/key_file.hpp"
#include "records/key_reader.hpp"
#include "tests/chart_columns.hpp"
#include "views/chart_line.hpp"
#include "views/key_chart.hpp"
#include "views/key_csv.hpp"

namespace {

constexpr std::uint8_t Lf = 0x0A;
constexpr std::uint8_t Cr = 0x0D;
constexpr std::uint8_t EndOfFileMark = 0x1A;
constexpr std::string_view Header = "# pnt keys ";

std::unique_ptr<records::KeyReader> Read(std::span<const std::uint8_t> file,
                                         std::size_t block) {
  auto reader = std::make_unique<records::KeyReader>();
  reader->weekFirstDay = 8000;
  reader->weekLastDay = 9000;
  for (std::size_t at = 0; at < file.size(); at += block) {
    records::FeedKeys(*reader,
                      file.subspan(at, std::min(block, file.size() - at)));
  }
  records::FinishKeys(*reader);
  return reader;
}

bool SameTotals(const practice::KeyTotals& a, const practice::KeyTotals& b) {
  return a.hits == b.hits && a.misses == b.misses && a.slow == b.slow &&
         a.ms == b.ms;
}

bool SameReading(const records::KeyReader& a, const records::KeyReader& b) {
  bool same = a.practices == b.practices && a.practiceMs == b.practiceMs &&
              a.skippedLines == b.skippedLines && a.weekMs == b.weekMs &&
              a.firstMinute == b.firstMinute && a.lastMinute == b.lastMinute &&
              a.wrong == b.wrong && a.focusPractices == b.focusPractices &&
              a.focusedIn == b.focusedIn;
  for (std::size_t k = 0; k < practice::KeyCount; ++k) {
    same = same && SameTotals(a.chars[k], b.chars[k]);
    for (std::size_t d = 0; d < practice::KeyCount; ++d) {
      same = same && SameTotals(a.pairs[k][d], b.pairs[k][d]);
    }
    same = same && SameTotals(a.firstFocused[k], b.firstFocused[k]) &&
           SameTotals(a.latestFocused[k], b.latestFocused[k]);
  }
  return same;
}

// The format's first line: "# pnt keys " and a version of 1 to 9 digits
// without a leading zero.
bool IsHeader(std::string_view line) {
  if (!line.starts_with(Header)) return false;
  const std::string_view version = line.substr(Header.size());
  return !version.empty() && version.size() <= 9 && version[0] != '0' &&
         std::all_of(version.begin(), version.end(),
                     [](char c) { return c >= '0' && c <= '9'; });
}

// The lines of the file and those of them that are the format's first, as
// the reader judges lines: up to each LF, a CR before it dropped, a final
// 1Ah no part of any.
void CountLines(std::span<const std::uint8_t> file, std::size_t& lines,
                std::size_t& headers) {
  std::size_t length = file.size();
  if (length > 0 && file[length - 1] == EndOfFileMark) --length;
  lines = 0;
  headers = 0;
  for (std::size_t start = 0; start < length;) {
    const auto* lf = static_cast<const std::uint8_t*>(
        std::memchr(file.data() + start, Lf, length - start));
    const std::size_t end =
        lf == nullptr ? length : static_cast<std::size_t>(lf - file.data());
    std::string_view line(reinterpret_cast<const char*>(file.data()) + start,
                          end - start);
    if (!line.empty() && line.back() == static_cast<char>(Cr)) {
      line.remove_suffix(1);
    }
    ++lines;
    if (IsHeader(line)) ++headers;
    start = end + 1;
  }
}

// A practice made of the bytes, three a key: the character before, the
// character due, and the key: a right one after up to 12.6 s, or a wrong
// byte.
std::unique_ptr<practice::PracticeKeys> Typed(
    std::span<const std::uint8_t> bytes) {
  constexpr std::uint8_t RightBelow = 200;
  constexpr std::uint64_t MsPerStep = 63;
  auto keys = std::make_unique<practice::PracticeKeys>();
  for (std::size_t at = 0; at + 3 <= bytes.size(); at += 3) {
    const auto before =
        static_cast<practice::KeyIndex>(bytes[at] % practice::KeyCount);
    const auto due = static_cast<practice::KeyIndex>(
        1 + bytes[at + 1] % (practice::KeyCount - 1));
    const std::uint8_t key = bytes[at + 2];
    if (key < RightBelow) {
      practice::CountRightKey(*keys, before, due, key * MsPerStep);
    } else {
      practice::CountWrongKey(*keys, before, due, key);
    }
    keys->practiceMs += key;
  }
  return keys;
}

// The line of the practice read back is its counts, while it has no more
// pairs and wrong keys than a line holds.
void CheckRoundTrip(std::span<const std::uint8_t> bytes) {
  const auto keys = Typed(bytes);
  std::size_t pairs = 0;
  std::size_t wrong = 0;
  for (const practice::KeyCounts& c :
       std::span(keys->pairs.counts).first(keys->pairs.met)) {
    pairs += c.hits != 0 || c.misses != 0 ? 1 : 0;
  }
  for (const auto& row : keys->wrong) {
    wrong += static_cast<std::size_t>(std::count_if(
        row.begin(), row.end(), [](std::uint16_t n) { return n != 0; }));
  }
  auto line = std::make_unique<std::array<char, records::MaxKeyLineSize>>();
  const std::size_t n =
      records::KeyLine(*keys, {2026, 12, 20, 14, 3, 27}, {}, *line);
  FUZZ_CHECK(n <= line->size());
  const auto reader =
      Read({reinterpret_cast<const std::uint8_t*>(line->data()), n}, n + 1);
  FUZZ_CHECK(reader->practices == 1 && reader->skippedLines == 0);
  FUZZ_CHECK(reader->practiceMs == keys->practiceMs);
  for (practice::KeyIndex due = 1; due < practice::KeyCount; ++due) {
    FUZZ_CHECK(
        SameTotals(reader->chars[due], practice::CharTotals(*keys, due)));
  }
  if (pairs <= records::MaxPairEntries) {
    for (std::size_t b = 0; b < practice::KeyCount; ++b) {
      for (std::size_t d = 1; d < practice::KeyCount; ++d) {
        const practice::KeyCounts& c = practice::PairCounts(
            keys->pairs, static_cast<practice::KeyIndex>(b),
            static_cast<practice::KeyIndex>(d));
        FUZZ_CHECK(SameTotals(
            reader->pairs[b][d],
            {.hits = c.hits, .misses = c.misses, .slow = c.slow, .ms = c.ms}));
      }
    }
  }
  if (wrong <= records::MaxWrongEntries) {
    for (std::size_t d = 0; d < practice::KeyCount; ++d) {
      for (std::size_t t = 0; t < keys->wrong[d].size(); ++t) {
        FUZZ_CHECK(reader->wrong[d][t] == keys->wrong[d][t]);
      }
    }
  }
}

// The focus of the file's sums: a weight within its bounds for each code
// and pair it favours, none for any other.
void CheckFocus(const records::KeyReader& reader) {
  coach::Focus focus;
  const coach::FocusStatus status =
      coach::FindFocus(reader.chars, reader.pairs, focus);
  FUZZ_CHECK(focus.codeCount <= coach::MaxFocusChars &&
             focus.pairCount <= coach::MaxFocusPairs);
  FUZZ_CHECK((status == coach::FocusStatus::Favoured) ==
             (focus.codeCount + focus.pairCount > 0));
  const auto bounded = [](text::Weight w) {
    return w >= text::WeightOne && w <= text::MaxWeight;
  };
  std::size_t codes = 0;
  for (const text::Weight w : focus.weights.ofCode) {
    FUZZ_CHECK(w == 0 || bounded(w));
    codes += w != 0;
  }
  std::size_t pairs = 0;
  for (const auto& row : focus.weights.ofPair) {
    for (const text::Weight w : row) {
      FUZZ_CHECK(w == 0 || bounded(w));
      pairs += w != 0;
    }
  }
  FUZZ_CHECK(codes == focus.codeCount && pairs == focus.pairCount);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  const std::optional<fuzz::ViewInput> in = fuzz::ReadViewInput(data, size);
  if (!in) return 0;
  const std::size_t block = in->block;
  const std::uint16_t width = in->width;
  const views::GlyphSet glyphs = in->glyphs;
  const bool colour = in->second % 4 >= 2;
  const auto layout = in->second % 8 >= 4 ? practice::KeyboardLayout::Us
                                          : practice::KeyboardLayout::Jis;
  const std::span<const std::uint8_t> file = in->file;

  const auto whole = Read(file, file.size() + 1);
  const auto blocks = Read(file, block);
  FUZZ_CHECK(SameReading(*whole, *blocks));

  std::size_t lines = 0;
  std::size_t headers = 0;
  CountLines(file, lines, headers);
  FUZZ_CHECK(whole->practices + whole->skippedLines + headers == lines);
  FUZZ_CHECK(whole->weekMs <= whole->practiceMs);
  for (const practice::KeyTotals& t : whole->chars) {
    FUZZ_CHECK(t.slow <= t.hits);
    FUZZ_CHECK(t.ms <= (t.hits - t.slow) * practice::MaxIntervalMs);
  }

  FUZZ_CHECK(whole->focusPractices <= whole->practices);
  for (const std::uint64_t n : whole->focusedIn) {
    FUZZ_CHECK(n <= whole->focusPractices);
  }
  CheckFocus(*whole);

  auto chart = std::make_unique<views::KeyChart>();
  views::PrepareKeyChart(*whole, width, glyphs, colour, layout,
                         console::Language::Source, *chart);
  views::ChartLine line;
  for (std::uint16_t i = 0; i < chart->lineCount; ++i) {
    views::RenderKeyChartLine(*chart, i, line);
    FUZZ_CHECK(testing_support::ChartColumns(line) <= chart->width);
  }
  std::array<char, views::KeyCsvRowSize> row{};
  for (std::size_t entry = 0; entry < views::KeyCsvEntries; ++entry) {
    const std::size_t n = views::KeyCsvRow(*whole, entry, row);
    FUZZ_CHECK(n == 0 || (n <= row.size() && row[n - 1] == '\n'));
  }

  CheckRoundTrip(file);
  return 0;
}
