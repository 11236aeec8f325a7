// views/key_board.cpp: the keyboard of the keys' view.
#include "views/key_board.hpp"

#include <algorithm>
#include <array>

#include "console/messages.hpp"
#include "console/translations.hpp"

namespace views {

namespace {

namespace msg = console::msg;

static_assert(FairFrom == 0.8 && SlowFrom == 1.0 && WeakFrom == 1.25,
              "the legend names the costs");

// The marks of a key's cost, by KeyMark; the colours of its label.
struct Marks {
  std::array<std::string_view, 5> mark;
};
constexpr Marks AsciiMarks = {{" ", ".", ":", "+", "#"}};
constexpr Marks BlockMarks = {{" ", "\u2591", "\u2592", "\u2593", "\u2588"}};
constexpr std::array<std::string_view, 5> Colours = {"", "\x1b[32m", "\x1b[33m",
                                                     "\x1b[35m", "\x1b[31m"};
constexpr std::string_view ColourEnd = "\x1b[0m";

// The keys drawn by their keycaps' words: the same in every language.
constexpr std::string_view ShiftCap = "Shift";
constexpr std::string_view EnterCap = "Enter";
constexpr std::string_view SpaceCap = "Space";

constexpr std::size_t SpaceUnder = 3;  // the space bar's label: under V

using practice::KeyCap;

struct Board {
  std::array<std::span<const KeyCap>, BoardRows - 1> rows;
};
Board BoardOf(KeyboardLayout layout) {
  const practice::Keyboard& keys = practice::KeyboardOf(layout);
  return {{keys[0].Caps(), keys[1].Caps(), keys[2].Caps(), keys[3].Caps()}};
}

bool LeftHand(const KeyCap& cap) {
  return cap.finger != 0 && cap.finger <= practice::LastLeftFinger;
}

// The pitches drawn, narrowest first, each with where its rows begin (as a
// keyboard's rows stand apart) and the width it needs.
struct Pitch {
  std::uint16_t columns;
  std::array<std::uint16_t, BoardRows - 1> rowStart;
};
constexpr std::array<Pitch, 4> Pitches = {{{2, {0, 3, 4, 7}},
                                           {3, {0, 4, 5, 7}},
                                           {4, {0, 6, 7, 9}},
                                           {5, {0, 7, 9, 11}}}};
// A key's label and its mark; a word's label ("Shift") and its mark.
constexpr std::uint16_t CapWidth = 2;

const Marks& MarksOf(GlyphSet glyphs) {
  return glyphs == GlyphSet::Blocks ? BlockMarks : AsciiMarks;
}

std::uint16_t LabelWidth(std::string_view word) {
  return static_cast<std::uint16_t>(word.size() + 1);
}

// The column after the last of a keyboard of pitch: of a row's last key,
// or of the word after it (Enter after the row of A, Shift after Z's).
std::uint16_t BoardWidth(const Board& board, const Pitch& pitch) {
  std::size_t widest = 0;
  for (std::size_t r = 0; r < board.rows.size(); ++r) {
    const std::size_t keys = board.rows[r].size();
    std::size_t end = pitch.rowStart[r] + (keys - 1) * pitch.columns + CapWidth;
    if (r == 2 || r == 3) {
      end = pitch.rowStart[r] + keys * pitch.columns +
            LabelWidth(r == 2 ? EnterCap : ShiftCap);
    }
    widest = std::max(widest, end);
  }
  return static_cast<std::uint16_t>(widest);
}

practice::KeyTotals CapTotals(const KeyBoard& keys, const KeyCap& cap) {
  practice::KeyTotals t;
  if (cap.alone != 0) AddCounts(t, keys.chars[cap.alone]);
  if (cap.shifted != 0) AddCounts(t, keys.chars[cap.shifted]);
  return t;
}

// The characters typed with a Shift: the capitals and symbols of the other
// hand's keys (on JIS, the apostrophe of the right hand's 7 with the left
// one).
practice::KeyTotals ShiftTotals(const KeyBoard& keys, bool left) {
  practice::KeyTotals t;
  for (const std::span<const KeyCap> row : BoardOf(keys.layout).rows) {
    for (const KeyCap& cap : row) {
      if (cap.shifted != 0 && LeftHand(cap) != left) {
        AddCounts(t, keys.chars[cap.shifted]);
      }
    }
  }
  return t;
}

KeyMark MarkOfTotals(const KeyBoard& keys, const practice::KeyTotals& t) {
  return MarkOf(keys.medianMs ? practice::Weakness(t, *keys.medianMs)
                              : std::nullopt);
}

// A label (ASCII, as glyphs) and its mark, coloured as the mark is; a key
// not judged has no mark.  Returns the columns written.
std::uint16_t PutCap(const KeyBoard& keys, ChartLine& line,
                     std::string_view label, KeyMark mark) {
  const auto m = static_cast<std::size_t>(mark);
  Append(line, SegmentKind::Glyphs, label);
  if (mark == KeyMark::None) return static_cast<std::uint16_t>(label.size());
  if (keys.colour) Append(line, SegmentKind::Colour, Colours[m]);
  Append(line, SegmentKind::Glyphs, MarksOf(keys.glyphs).mark[m]);
  if (keys.colour) Append(line, SegmentKind::Colour, ColourEnd);
  return static_cast<std::uint16_t>(label.size() + 1);
}

// Blanks up to column at, from the column written so far.
void GlyphBlanksTo(ChartLine& line, std::uint16_t& written, std::uint16_t at) {
  for (; written < at; ++written) Append(line, SegmentKind::Glyphs, " ");
}

}  // namespace

KeyMark MarkOf(std::optional<double> weakness) {
  if (!weakness) return KeyMark::None;
  if (*weakness <= FairFrom) return KeyMark::Cheap;
  if (*weakness <= SlowFrom) return KeyMark::Fair;
  if (*weakness <= WeakFrom) return KeyMark::Slow;
  return KeyMark::Weak;
}

std::optional<double> BoardMedianCostMs(
    const std::array<practice::KeyTotals, practice::KeyCount>& chars,
    KeyboardLayout layout) {
  const KeyBoard keys{
      .chars = chars, .medianMs = std::nullopt, .layout = layout};
  // Every cap of the rows, then Enter, Space and the two Shifts.
  constexpr std::size_t OwnKeys = 4;
  std::array<practice::KeyTotals, practice::KeyCount> totals{};
  std::size_t n = 0;
  for (const std::span<const KeyCap> row : BoardOf(layout).rows) {
    for (const KeyCap& cap : row) {
      if (n + OwnKeys < totals.size()) totals[n++] = CapTotals(keys, cap);
    }
  }
  totals[n++] = chars[practice::EnterKey];
  totals[n++] = chars[practice::SpaceKey];
  totals[n++] = ShiftTotals(keys, true);
  totals[n++] = ShiftTotals(keys, false);
  return practice::MedianCostMs(std::span(totals).first(n));
}

std::string_view LayoutName(KeyboardLayout layout) {
  constexpr std::array<std::string_view, practice::LayoutCount> Names = {
      "JIS", "US", "Dvorak", "Colemak", "AZERTY", "QWERTZ"};
  return Names[static_cast<std::size_t>(layout)];
}

std::uint16_t BoardPitch(KeyboardLayout layout, std::uint16_t width) {
  std::uint16_t pitch = Pitches[0].columns;
  for (const Pitch& p : Pitches) {
    if (BoardWidth(BoardOf(layout), p) <= width) pitch = p.columns;
  }
  return pitch;
}

void BoardRow(const KeyBoard& keys, std::uint8_t r, ChartLine& line) {
  const Pitch& pitch =
      *std::find_if(Pitches.begin(), Pitches.end(),
                    [&](const Pitch& p) { return p.columns == keys.pitch; });
  const Board board = BoardOf(keys.layout);
  std::uint16_t written = 0;
  const auto put = [&](std::uint16_t at, std::string_view label,
                       const practice::KeyTotals& t) {
    GlyphBlanksTo(line, written, at);
    written = static_cast<std::uint16_t>(
        written + PutCap(keys, line, label, MarkOfTotals(keys, t)));
  };
  if (r == board.rows.size()) {
    put(static_cast<std::uint16_t>(pitch.rowStart[3] +
                                   SpaceUnder * pitch.columns),
        SpaceCap, keys.chars[practice::SpaceKey]);
    return;
  }
  if (r == 3) put(0, ShiftCap, ShiftTotals(keys, true));
  const std::span<const KeyCap> row = board.rows[r];
  for (std::size_t k = 0; k < row.size(); ++k) {
    const auto at =
        static_cast<std::uint16_t>(pitch.rowStart[r] + k * pitch.columns);
    put(at, std::string_view(&row[k].label, 1), CapTotals(keys, row[k]));
  }
  const auto after = static_cast<std::uint16_t>(pitch.rowStart[r] +
                                                row.size() * pitch.columns);
  if (r == 2) put(after, EnterCap, keys.chars[practice::EnterKey]);
  if (r == 3) put(after, ShiftCap, ShiftTotals(keys, false));
}

void BoardLegend(const KeyBoard& keys, ChartLine& line) {
  constexpr std::array<console::DialogueText, 4> Texts = {
      msg::KeysCheap, msg::KeysFair, msg::KeysSlow, msg::KeysWeak};
  for (std::size_t m = 0; m < Texts.size(); ++m) {
    static_cast<void>(PutCap(keys, line, {}, static_cast<KeyMark>(m + 1)));
    Label(line, console::Translate(keys.language, Texts[m].source));
  }
}

}  // namespace views
