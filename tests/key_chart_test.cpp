// Tests of the view of the key file: exact views of a fixture at a few
// widths, both layouts and every look; the width kept at every width; the
// marks of the keyboard's keys, the Shift keys and the apostrophe; the CSV.
//
// The golden views in tests/data/keys/ are the bytes a terminal gets: with
// the ASCII glyphs the program's CP932 as a pipe in the C locale receives
// it, with the block glyphs UTF-8 as a UTF-8 terminal receives it; each
// line ends with CR LF.  PNT_WRITE_GOLDEN=1 writes them afresh instead of
// comparing, for a change of the view that is meant (review the difference
// before a commit).
#include "views/key_chart.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "chart_columns.hpp"
#include "console/messages.hpp"
#include "view_lines.hpp"
#include "views/key_csv.hpp"

namespace {

using console::Cp932;
using practice::KeyboardLayout;
using views::GlyphSet;
namespace fs = std::filesystem;

const fs::path DataDir = fs::path(__FILE__).parent_path() / "data" / "keys";

std::string FileBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  EXPECT_TRUE(in.good()) << file;
  return {std::istreambuf_iterator<char>(in), {}};
}

std::unique_ptr<records::KeyReader> Read(std::string_view file) {
  auto reader = std::make_unique<records::KeyReader>();
  records::FeedKeys(
      *reader,
      {reinterpret_cast<const std::uint8_t*>(file.data()), file.size()});
  records::FinishKeys(*reader);
  return reader;
}

struct Look {
  std::uint16_t width;
  GlyphSet glyphs;
  bool colour;
  KeyboardLayout layout;
  console::Language language = console::Language::Source;
};

std::unique_ptr<views::KeyChart> ChartOf(const records::KeyReader& reader,
                                         const Look& look) {
  auto chart = std::make_unique<views::KeyChart>();
  views::PrepareKeyChart(reader, look.width, look.glyphs, look.colour,
                         look.layout, look.language, *chart);
  return chart;
}

// Each line as the terminal gets it, without its line end.
std::vector<std::string> Lines(const views::KeyChart& chart) {
  return testing_support::ViewLines(
      chart.lineCount, chart.glyphs,
      [&chart](std::uint16_t i, views::ChartLine& line) {
        views::RenderKeyChartLine(chart, i, line);
      });
}

std::string Screen(const views::KeyChart& chart) {
  std::string screen;
  for (const std::string& line : Lines(chart)) screen += line + "\r\n";
  return screen;
}

TEST(KeyChart, DrawsTheFixtureExactly) {
  struct Case {
    std::string_view file;
    Look look;
    std::string_view golden;
  };
  const Case cases[] = {
      // Twelve practices of the practice sample's model, typed by a typist
      // slow at some letters, who gets faster.
      {"twelve.key",
       {80, GlyphSet::Ascii, false, KeyboardLayout::Jis},
       "twelve-jis-80-ascii.txt"},
      {"twelve.key",
       {80, GlyphSet::Blocks, false, KeyboardLayout::Jis},
       "twelve-jis-80-blocks.txt"},
      {"twelve.key",
       {80, GlyphSet::Blocks, true, KeyboardLayout::Jis},
       "twelve-jis-80-colour.txt"},
      {"twelve.key",
       {80, GlyphSet::Blocks, false, KeyboardLayout::Us},
       "twelve-us-80-blocks.txt"},
      {"twelve.key",
       {80, GlyphSet::Ascii, false, KeyboardLayout::Us},
       "twelve-us-80-ascii.txt"},
      {"twelve.key",
       {40, GlyphSet::Blocks, false, KeyboardLayout::Jis},
       "twelve-jis-40-blocks.txt"},
      {"twelve.key",
       {40, GlyphSet::Ascii, false, KeyboardLayout::Us},
       "twelve-us-40-ascii.txt"},
      {"twelve.key",
       {132, GlyphSet::Ascii, false, KeyboardLayout::Us},
       "twelve-us-132-ascii.txt"},
      {"twelve.key",
       {39, GlyphSet::Blocks, false, KeyboardLayout::Jis},
       "twelve-jis-39-blocks.txt"},
      // In English: its words take other widths than the Japanese.
      {"twelve.key",
       {80, GlyphSet::Blocks, false, KeyboardLayout::Jis,
        console::Language::English},
       "twelve-jis-80-blocks-en.txt"},
      {"empty.key",
       {40, GlyphSet::Ascii, false, KeyboardLayout::Us,
        console::Language::English},
       "empty-us-40-ascii-en.txt"},
      // Its lines among damaged and cut ones.
      {"damaged.key",
       {80, GlyphSet::Ascii, false, KeyboardLayout::Jis},
       "damaged-jis-80-ascii.txt"},
      // A normal practice, then three made with focus on c and d (and u,
      // q, z once each): each character's first and latest of them.  At
      // 40 columns q's figures leave their miss rates out.
      {"focus.key",
       {80, GlyphSet::Ascii, false, KeyboardLayout::Jis},
       "focus-jis-80-ascii.txt"},
      {"focus.key",
       {40, GlyphSet::Ascii, false, KeyboardLayout::Jis},
       "focus-jis-40-ascii.txt"},
      {"focus.key",
       {80, GlyphSet::Ascii, false, KeyboardLayout::Jis,
        console::Language::English},
       "focus-jis-80-ascii-en.txt"},
      // The format's line alone: nothing yet.
      {"empty.key",
       {80, GlyphSet::Ascii, false, KeyboardLayout::Jis},
       "empty-jis-80-ascii.txt"},
      // Three practices of a lesson and a normal one between.
      {"lesson.key",
       {80, GlyphSet::Ascii, false, KeyboardLayout::Jis},
       "lesson-jis-80-ascii.txt"},
      {"lesson.key",
       {40, GlyphSet::Blocks, false, KeyboardLayout::Us,
        console::Language::English},
       "lesson-us-40-blocks-en.txt"},
  };
  const bool write = std::getenv("PNT_WRITE_GOLDEN") != nullptr;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    const std::string screen =
        Screen(*ChartOf(*Read(FileBytes(DataDir / c.file)), c.look));
    if (write) {
      std::ofstream(DataDir / c.golden, std::ios::binary) << screen;
      continue;
    }
    EXPECT_EQ(screen, FileBytes(DataDir / c.golden));
  }
}

// The counts of a character, as the reader sums them.
practice::KeyTotals Totals(std::uint64_t hits, std::uint64_t misses,
                           std::uint64_t ms) {
  return {.hits = hits, .misses = misses, .ms = ms};
}

practice::KeyIndex Ix(char c) {
  return practice::KeyIndexOf(static_cast<std::uint8_t>(c));
}

// Every small letter at the median of 200 ms, without a miss.
std::unique_ptr<records::KeyReader> EvenTypist() {
  auto reader = std::make_unique<records::KeyReader>();
  for (char c = 'a'; c <= 'z'; ++c) {
    reader->chars[Ix(c)] = Totals(20, 0, 4000);
  }
  return reader;
}

// Extremes: the largest counts a file can give, every key judged.
std::unique_ptr<records::KeyReader> ExtremeTypist() {
  auto reader = std::make_unique<records::KeyReader>();
  for (practice::KeyIndex key = 1; key < practice::KeyCount; ++key) {
    reader->chars[key] = Totals(0xFFFFFFFFFF, 0xFFFFFFFFFFFF,
                                key * std::uint64_t{10000} * 0xFFFFFFFFFF);
    for (auto& row : reader->pairs) row[key] = reader->chars[key];
    reader->recent[0][key] = reader->chars[key];
    reader->wrong[key].fill(0xFFFFFFFFFF);
    // Favoured in every practice, the first once at 10 s and a miss rate
    // past any width, the latest never typed.
    reader->focusedIn[key] = 0xFFFFFFFF;
    reader->firstFocused[key] = Totals(1, 0xFFFFFFFFFFFF, 10000);
  }
  reader->focusPractices = 0xFFFFFFFF;
  reader->practices = 0xFFFFFFFF;
  reader->practiceMs = 0xFFFFFFFF * std::uint64_t{0xFFFFFFFF};
  reader->lastMinute = 52594559;  // 2079-12-31 23:59
  reader->skippedLines = 0xFFFFFFFFFFFF;
  return reader;
}

TEST(KeyChart, KeepsToTheWidthAtEveryWidth) {
  const std::unique_ptr<records::KeyReader> readers[] = {
      Read(FileBytes(DataDir / "twelve.key")),
      Read(FileBytes(DataDir / "focus.key")),
      Read(""),
      EvenTypist(),
      ExtremeTypist(),
      Read(FileBytes(DataDir / "lesson.key"))};
  for (const auto& reader : readers) {
    for (std::uint16_t width = 0; width <= 420; ++width) {
      for (const Look& look :
           {Look{width, GlyphSet::Ascii, false, KeyboardLayout::Jis},
            Look{width, GlyphSet::Blocks, true, KeyboardLayout::Us}}) {
        SCOPED_TRACE(testing::Message() << "width " << width);
        const auto chart = ChartOf(*reader, look);
        ASSERT_EQ(chart->width,
                  std::clamp<std::uint16_t>(width, views::MinKeyChartWidth,
                                            views::MaxLineColumns));
        views::ChartLine line;
        for (std::uint16_t i = 0; i < chart->lineCount; ++i) {
          views::RenderKeyChartLine(*chart, i, line);
          ASSERT_LE(testing_support::ChartColumns(line), chart->width)
              << "line " << i;
        }
      }
    }
  }
}

// The lesson's lines: its letters and the next, then each day with the
// letters that came in after a practice of it (the first six with its
// first practice).
TEST(KeyChart, TellsTheLessonsLettersAndTheDaysTheyCame) {
  struct Case {
    const char* what;
    std::string file;
    std::vector<std::string> lines;
  };
  const std::string header = "# pnt keys 1\r\n";
  const std::string fast =
      " chars=e:34/0/10200,t:34/0/10200,a:34/0/10200,"
      "o:34/0/10200,n:34/0/10200,h:34/0/10200";
  const Case cases[] = {
      {"the next letter due",
       header +
           "2026-12-20T10:00:00 ms=60000 mode=learn set=etaonh "
           "next=sirdlwugmcfypbkvxqjz target=175" +
           fast + " pairs= wrong=\r\n",
       {std::string(Cp932<"れっすんの字: 7  つぎ: i">),
        "  2026-12-20  etaonhs"}},
      {"a target the letters do not reach",
       header +
           "2026-12-20T10:00:00 ms=60000 mode=learn set=etaonh "
           "next=sirdlwugmcfypbkvxqjz target=250" +
           fast + " pairs= wrong=\r\n",
       {std::string(Cp932<"れっすんの字: 6  つぎ: s">),
        "  2026-12-20  etaonh"}},
      {"a line of fewer than the first six letters: they all came with it",
       header +
           "2026-12-20T10:00:00 ms=60000 mode=learn set=eta "
           "next=onhsirdlwugmcfypbkvxqjz target=175"
           " chars=e:34/0/10200,t:34/0/10200,a:34/0/10200 pairs= wrong=\r\n",
       {std::string(Cp932<"れっすんの字: 6  つぎ: s">),
        "  2026-12-20  etaonh"}},
      {"every letter in",
       header +
           "2026-12-20T10:00:00 ms=60000 mode=learn "
           "set=etaonhsirdlwugmcfypbkvxqjz'. next= target=175" +
           fast + " pairs= wrong=\r\n",
       {std::string(Cp932<"れっすんの字: 26  ぜんぶの字がそろいました">),
        "  2026-12-20  etaonhsirdlwugmcfypbkvxqjz"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto chart = ChartOf(
        *Read(c.file), {80, GlyphSet::Ascii, false, KeyboardLayout::Jis});
    const std::vector<std::string> lines = Lines(*chart);
    const auto title = std::find(lines.begin(), lines.end(), c.lines[0]);
    ASSERT_NE(title, lines.end());
    ASSERT_GE(lines.end() - title, 3);
    EXPECT_EQ(std::vector<std::string>(title, title + 2), c.lines);
    EXPECT_EQ(*(title + 2), "");
  }
  // Without a lesson's practice, no lesson's line.
  const auto chart = ChartOf(*Read(FileBytes(DataDir / "twelve.key")),
                             {80, GlyphSet::Ascii, false, KeyboardLayout::Jis});
  for (const std::string& line : Lines(*chart)) {
    EXPECT_EQ(line.find(Cp932<"れっすん">), std::string::npos) << line;
  }
}

TEST(KeyMark, IsTheCostsBand) {
  struct Case {
    std::optional<double> weakness;
    views::KeyMark mark;
  };
  using views::KeyMark;
  const Case cases[] = {
      {std::nullopt, KeyMark::None}, {0.0, KeyMark::Cheap},
      {0.79, KeyMark::Cheap},        {0.8, KeyMark::Cheap},
      {0.8001, KeyMark::Fair},       {1.0, KeyMark::Fair},
      {1.0001, KeyMark::Slow},       {1.25, KeyMark::Slow},
      {1.2501, KeyMark::Weak},       {40.0, KeyMark::Weak},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.weakness.value_or(-1));
    EXPECT_EQ(views::MarkOf(c.weakness), c.mark);
  }
}

// The rows of the keyboard, as a pipe gets them.
std::vector<std::string> Board(const records::KeyReader& reader,
                               KeyboardLayout layout) {
  const auto chart = ChartOf(reader, {80, GlyphSet::Ascii, false, layout});
  const std::vector<std::string> lines = Lines(*chart);
  return {lines.begin() + 1, lines.begin() + 6};
}

// A letter's key counts the small letter and the capital; a Shift key the
// capitals of the other hand's keys; the apostrophe is its own key on US,
// and Shift and 7 on JIS.
TEST(KeyChart, MarksEachKeyByWhatIsTypedOnIt) {
  auto reader = EvenTypist();
  reader->chars[Ix('q')] = Totals(20, 0, 8000);   // 2: weak
  reader->chars[Ix('w')] = Totals(10, 0, 1000);   // with W: 40 hits, 1.25
  reader->chars[Ix('W')] = Totals(30, 0, 9000);   // alone: 1.5
  reader->chars[Ix('e')] = Totals(19, 0, 1000);   // not judged: no mark
  reader->chars[Ix('P')] = Totals(20, 0, 6000);   // with p: 1.25; alone 1.5
  reader->chars[Ix('\'')] = Totals(20, 0, 2000);  // 0.5: cheap
  // The median is still 200 ms: 23 small letters are at it, 1, the top
  // of the lighter half of the scale.
  const std::vector<std::string> jis = Board(*reader, KeyboardLayout::Jis);
  EXPECT_EQ(jis[0],
            "1    2    3    4    5    6    '.   8    9    0    -    ^"
            "    \\");
  EXPECT_EQ(jis[1],
            "       Q#   W+   E    R:   T:   Y:   U:   I:   O:   P+"
            "   @    [");
  // The left Shift: P and the apostrophe, 1; the right: W, 1.5.
  EXPECT_EQ(jis[3],
            "Shift:     Z:   X:   C:   V:   B:   N:   M:   ,    .  "
            "  /    \\    Shift#");
  const std::vector<std::string> us = Board(*reader, KeyboardLayout::Us);
  EXPECT_EQ(us[0],
            "`    1    2    3    4    5    6    7    8    9    0    -"
            "    =");
  EXPECT_EQ(us[2],
            "         A:   S:   D:   F:   G:   H:   J:   K:   L:   ;"
            "    '.   Enter");
  // The left Shift: P alone, 1.5.
  EXPECT_EQ(us[3],
            "Shift#     Z:   X:   C:   V:   B:   N:   M:   ,    .  "
            "  /    Shift#");
}

// Nine letters of 100 to 500 ms, each with 3 % misses, and their capitals
// slow: a letter's key counts its capital, so the board's median is that
// of its keys.  Four keys are lighter than the median, four darker, and the
// median key is the top of the light half.
TEST(KeyChart, TheMarksSplitTheBoardsKeysAtItsMedian) {
  auto reader = std::make_unique<records::KeyReader>();
  const std::string_view letters = "qwertyuio";
  for (std::size_t i = 0; i < letters.size(); ++i) {
    reader->chars[Ix(letters[i])] = Totals(100, 3, (100 + 50 * i) * 100);
    reader->chars[Ix(static_cast<char>(letters[i] - 'a' + 'A'))] =
        Totals(1, 0, 2000);
  }
  // Each key: (its letter's ms + its capital's 2000) / 101 hits, 3 misses.
  // The median is t's, 31680 / 101 ms; against it q is 0.375, w 0.53, e
  // 0.69, r 0.84, y 1.16, u 1.31, i 1.47 and o 1.63.  The Shifts have too
  // few capitals to be judged.
  const std::vector<std::string> jis = Board(*reader, KeyboardLayout::Jis);
  EXPECT_EQ(jis[1],
            "       Q.   W.   E.   R:   T:   Y+   U#   I#   O#   P    @"
            "    [");
}

// The rows of the keyboard at width, as a pipe gets them.
std::vector<std::string> BoardAt(const records::KeyReader& reader,
                                 KeyboardLayout layout, std::uint16_t width) {
  const auto chart = ChartOf(reader, {width, GlyphSet::Ascii, false, layout});
  const std::vector<std::string> lines = Lines(*chart);
  return {lines.begin() + 1, lines.begin() + 6};
}

// The digits' and the symbols' keys count what they type alone and with
// Shift, where each layout has it: '"' is Shift and 2 on JIS, Shift and '
// on US; a Shift key counts the other hand's symbols as its capitals.
TEST(KeyChart, MarksTheSymbolKeysOfEachLayoutAtEveryWidth) {
  auto reader = EvenTypist();                    // the median: 200 ms
  reader->chars[Ix('7')] = Totals(20, 0, 8000);  // 2: weak, #
  reader->chars[Ix('"')] = Totals(20, 0, 6000);  // 1.5: weak, #
  reader->chars[Ix('?')] = Totals(20, 0, 5000);  // 1.25: slow, +
  reader->chars[Ix(',')] = Totals(20, 0, 3000);  // 0.75: cheap, .
  struct Case {
    KeyboardLayout layout;
    std::size_t row;
    std::string_view cap;  // a key's label and its mark
  };
  const Case cases[] = {
      {KeyboardLayout::Jis, 0, "2#"},     {KeyboardLayout::Jis, 0, "'#"},
      {KeyboardLayout::Jis, 3, ",."},     {KeyboardLayout::Jis, 3, "/+"},
      {KeyboardLayout::Jis, 3, "Shift+"},  // the left: ? of the right hand
      {KeyboardLayout::Us, 0, "7#"},      {KeyboardLayout::Us, 2, "'#"},
      {KeyboardLayout::Us, 3, ",."},      {KeyboardLayout::Us, 3, "/+"},
      {KeyboardLayout::Us, 3, "Shift#"},  // the left: " and ?, 1.375
  };
  for (const std::uint16_t width : std::array<std::uint16_t, 3>{40, 80, 132}) {
    const std::vector<std::string> jis =
        BoardAt(*reader, KeyboardLayout::Jis, width);
    const std::vector<std::string> us =
        BoardAt(*reader, KeyboardLayout::Us, width);
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << width << " " << c.cap);
      const std::string& row =
          (c.layout == KeyboardLayout::Jis ? jis : us)[c.row];
      EXPECT_NE(row.find(c.cap), std::string::npos) << row;
      EXPECT_LE(row.size(), width);
    }
    // The right Shift: on JIS the " of the left hand's 2; on US nothing
    // judged.
    EXPECT_TRUE(jis[3].ends_with("Shift#")) << jis[3];
    EXPECT_TRUE(us[3].ends_with("Shift")) << us[3];
    // A digit of neither is not marked.
    EXPECT_EQ(jis[0].find("1 "), 0u) << jis[0];
    EXPECT_EQ(us[0].find("2 "), us[0].find('2')) << us[0];
  }
}

TEST(KeyCsv, HasARowForEachCharacterAndPairWithCounts) {
  auto reader = std::make_unique<records::KeyReader>();
  reader->chars[Ix('T')] = Totals(3, 1, 1001);
  reader->chars[practice::SpaceKey] = Totals(2, 0, 301);
  reader->chars[practice::EnterKey] = {.hits = 1, .misses = 2, .slow = 1};
  reader->pairs[practice::LineStart][Ix('T')] = Totals(3, 1, 1001);
  reader->pairs[Ix('e')][practice::EnterKey] = {
      .hits = 1, .misses = 2, .slow = 1};
  reader->pairs[practice::SpaceKey][Ix('t')] = Totals(2, 0, 3);
  reader->pairs[Ix('t')][Ix('h')] = Totals(0, 4, 0);
  std::string csv(views::KeyCsvHeader);
  std::array<char, views::KeyCsvRowSize> row{};
  for (std::size_t entry = 0; entry < views::KeyCsvEntries; ++entry) {
    csv += std::string(row.data(), views::KeyCsvRow(*reader, entry, row));
  }
  EXPECT_EQ(csv,
            "kind,key,hits,misses,mean_ms\r\n"
            "char,T,3,1,334\r\n"
            "char,space,2,0,151\r\n"
            "char,enter,1,2,\r\n"
            "pair,start+T,3,1,334\r\n"
            "pair,e+enter,1,2,\r\n"
            "pair,t+h,0,4,\r\n"
            "pair,space+t,2,0,2\r\n");
}

}  // namespace
