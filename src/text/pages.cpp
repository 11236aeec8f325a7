// text/pages.cpp: a learner's own text file as the pages of a practice.
#include "text/pages.hpp"

#include <algorithm>
#include <string_view>

#include "model/key_folding.hpp"

namespace text {

namespace {

constexpr std::uint8_t Lf = 0x0A;
constexpr std::uint8_t Cr = 0x0D;
constexpr std::uint8_t Tab = 0x09;
constexpr char Blank = ' ';
// The end-of-file mark of text files, as their very last byte.
constexpr std::uint8_t EndOfFileMark = 0x1A;

// FNV-1a, 32 bits: a sum that a changed byte changes, cheap per byte.
constexpr std::uint32_t SumStart = 2166136261u;
constexpr std::uint32_t SumPrime = 16777619u;
constexpr std::uint32_t AddToSum(std::uint32_t sum, std::uint8_t b) {
  return (sum ^ b) * SumPrime;
}
// The lines of an opening: the line itself and the two with keys after it.
constexpr std::size_t OpeningLines = 3;

// The file without its end-of-file mark.
std::span<const std::uint8_t> Content(std::span<const std::uint8_t> file) {
  if (!file.empty() && file.back() == EndOfFileMark) {
    return file.first(file.size() - 1);
  }
  return file;
}

// The file's lines in turn, each without its line end: LF, CR LF or a CR
// alone.
struct Lines {
  std::span<const std::uint8_t> file;
  std::size_t at = 0;        // where the next line begins
  std::uint32_t number = 0;  // of the line read last; 0 before the first
  bool Next(std::span<const std::uint8_t>& line) {
    if (at >= file.size()) return false;
    std::size_t end = at;
    while (end < file.size() && file[end] != Lf && file[end] != Cr) ++end;
    line = file.subspan(at, end - at);
    at = end;
    if (at < file.size()) {
      const bool crLf =
          file[at] == Cr && at + 1 < file.size() && file[at + 1] == Lf;
      at += crLf ? 2u : 1u;
    }
    ++number;
    return true;
  }
};

// What a line is made of, in the order shown: keys, to type, and
// characters that no key types.
enum class CellKind : std::uint8_t { Key, Passed, End };
struct Cell {
  CellKind kind = CellKind::End;
  char key = 0;
  char32_t character = 0;
};

// A line read a cell at a time, from after its indentation.
struct LineCursor {
  std::span<const std::uint8_t> rest;
  std::string_view keys;     // the keys of a character still to come
  std::uint32_t column = 0;  // the keys read so far
  Cell Next() {
    if (!keys.empty()) {
      const char key = keys.front();
      keys.remove_prefix(1);
      ++column;
      return {.kind = CellKind::Key, .key = key};
    }
    if (rest.empty()) return {};
    if (rest.front() == Tab) {
      rest = rest.subspan(1);
      ++column;
      return {.kind = CellKind::Key, .key = Blank};
    }
    const model::FoldedCharacter c = model::FoldCharacter(rest);
    rest = rest.subspan(c.size);
    if (c.keys.empty())
      return {.kind = CellKind::Passed, .character = c.character};
    keys = c.keys.substr(1);
    ++column;
    return {.kind = CellKind::Key, .key = c.keys.front()};
  }
};

bool IsBlank(const Cell& c) {
  return c.kind == CellKind::Key && c.key == Blank;
}

// True when the rest of a line has a key to type.
bool KeysLeft(LineCursor c) {
  for (Cell cell = c.Next(); cell.kind != CellKind::End; cell = c.Next()) {
    if (cell.kind == CellKind::Key && cell.key != Blank) return true;
  }
  return false;
}

// The columns of a line's indentation, its tabs to the next tab stop, and
// a cursor on the rest of it.
std::uint32_t Indentation(std::span<const std::uint8_t> line,
                          LineCursor& cursor) {
  std::uint32_t columns = 0;
  std::size_t n = 0;
  for (; n < line.size() && (line[n] == Blank || line[n] == Tab); ++n) {
    columns =
        line[n] == Tab ? (columns / TabColumns + 1) * TabColumns : columns + 1;
  }
  cursor = {.rest = line.subspan(n), .keys = {}, .column = 0};
  return columns;
}

// Moves cursor on to its blanks' end; nothing when a key comes first.
void SkipBlanks(LineCursor& cursor) {
  for (LineCursor ahead = cursor; IsBlank(ahead.Next());) cursor = ahead;
}

// The piece of a line that begins at cursor (after the blanks there), at
// most avail columns, into out, and the cursor past it and past the blank
// where it was cut.  A piece of a line that goes on is cut after its last
// blank, or at avail when it has none.  False when the line has no cell
// left; out may then have no key, when the piece held none but blanks and
// characters passed over.
bool NextPiece(LineCursor& cursor, std::uint16_t avail, PageLine& out) {
  SkipBlanks(cursor);
  out.place.column = cursor.column;
  out.length = 0;
  out.passedCount = 0;
  std::array<Cell, MaxLineLength> cells;
  std::array<LineCursor, MaxLineLength> after;
  std::size_t n = 0;
  while (n < avail) {
    const Cell c = cursor.Next();
    if (c.kind == CellKind::End) break;
    cells[n] = c;
    after[n] = cursor;
    ++n;
  }
  if (n == 0) return false;
  if (n == avail) {
    LineCursor ahead = cursor;
    const Cell c = ahead.Next();
    if (c.kind != CellKind::End && !IsBlank(c)) {
      for (std::size_t b = n - 1; b > 0; --b) {
        if (IsBlank(cells[b])) {
          n = b;
          cursor = after[b];
          break;
        }
      }
    }
  }
  for (const Cell& c : std::span(cells).first(n)) {
    if (c.kind == CellKind::Key) {
      out.typed[out.length++] = c.key;
    } else {
      out.passed[out.passedCount++] = {.before = out.length,
                                       .character = c.character};
    }
  }
  while (out.length > 0 && out.typed[out.length - 1] == Blank) --out.length;
  for (PassedOver& p : std::span(out.passed).first(out.passedCount)) {
    p.before = std::min(p.before, out.length);
  }
  out.typed[out.length] = 0;
  return true;
}

// The pieces of a file in turn, from a place, fitted to a width.
struct Pager {
  Lines lines;
  LineCursor cursor{};
  bool inLine = false;
  std::uint16_t screen = MinWidth;
  std::uint16_t indent = 0;
  std::uint16_t avail = 0;

  Pager(std::span<const std::uint8_t> file, TextPlace from, std::uint16_t width)
      : lines{.file = Content(file)}, screen(std::max(width, MinWidth)) {
    std::span<const std::uint8_t> line;
    while (lines.number + 1 < from.line) {
      if (!lines.Next(line)) return;
    }
    if (from.column == 0 || !lines.Next(line)) return;
    Start(line);
    while (cursor.column < from.column) {
      if (cursor.Next().kind == CellKind::End) break;
    }
  }

  void Start(std::span<const std::uint8_t> line) {
    const std::uint16_t room = screen - LineMargin;
    indent = static_cast<std::uint16_t>(
        std::min<std::uint32_t>(Indentation(line, cursor), room / 2));
    avail = std::min<std::uint16_t>(room - indent, MaxLineLength);
    inLine = true;
  }

  // The next piece with a key into out; false at the file's end.
  bool Next(PageLine& out) {
    for (;;) {
      if (!inLine) {
        std::span<const std::uint8_t> line;
        if (!lines.Next(line)) return false;
        Start(line);
      }
      if (!NextPiece(cursor, avail, out)) {
        inLine = false;
        continue;
      }
      if (out.length == 0) continue;
      out.place.line = lines.number;
      out.indent = indent;
      return true;
    }
  }

  // Where the next piece begins.
  [[nodiscard]] TextPlace Place() const {
    if (inLine && KeysLeft(cursor)) return {lines.number, cursor.column};
    return {lines.number + 1, 0};
  }
};

// The sum of a line's keys as typed; nothing for a line without one.
std::optional<std::uint32_t> LineSum(std::span<const std::uint8_t> line) {
  LineCursor cursor;
  static_cast<void>(Indentation(line, cursor));
  std::uint32_t sum = SumStart;
  std::uint32_t blanks = 0;  // held until a key comes after them
  bool any = false;
  for (Cell c = cursor.Next(); c.kind != CellKind::End; c = cursor.Next()) {
    if (c.kind != CellKind::Key) continue;
    if (c.key == Blank) {
      blanks += any ? 1 : 0;
      continue;
    }
    for (; blanks > 0; --blanks) sum = AddToSum(sum, Blank);
    sum = AddToSum(sum, static_cast<std::uint8_t>(c.key));
    any = true;
  }
  if (!any) return std::nullopt;
  return sum;
}

// The sum of an opening from the sums of its lines (0 past the file's end).
std::uint32_t SumOfOpening(const std::array<std::uint32_t, OpeningLines>& s) {
  std::uint32_t sum = SumStart;
  for (const std::uint32_t line : s) {
    for (int shift = 0; shift < 32; shift += 8) {
      sum = AddToSum(sum, static_cast<std::uint8_t>(line >> shift));
    }
  }
  return sum;
}

// Hands each line with keys to seen(number, opening's sum), in turn.
template <typename Seen>
void ForEachOpening(std::span<const std::uint8_t> file, Seen seen) {
  Lines lines{.file = Content(file)};
  std::array<std::uint32_t, OpeningLines> numbers{};
  std::array<std::uint32_t, OpeningLines> sums{};
  std::size_t held = 0;
  const auto give = [&] {
    seen(numbers[0], SumOfOpening(sums));
    std::shift_left(numbers.begin(), numbers.end(), 1);
    std::shift_left(sums.begin(), sums.end(), 1);
    --held;
    numbers[held] = 0;
    sums[held] = 0;
  };
  std::span<const std::uint8_t> line;
  while (lines.Next(line)) {
    const std::optional<std::uint32_t> sum = LineSum(line);
    if (!sum) continue;
    numbers[held] = lines.number;
    sums[held] = *sum;
    if (++held == OpeningLines) give();
  }
  while (held > 0) give();
}

}  // namespace

TextKind KindOfText(std::span<const std::uint8_t> file) {
  if (std::find(file.begin(), file.end(), std::uint8_t{0}) != file.end()) {
    return TextKind::Binary;
  }
  Pager pager(file, FirstPlace, MinWidth);
  PageLine line;
  return pager.Next(line) ? TextKind::Text : TextKind::Empty;
}

void MakePage(std::span<const std::uint8_t> file, TextPlace from,
              std::uint16_t width, Page& page) {
  Pager pager(file, from, width);
  page.count = 0;
  while (page.count < PageLineCount && pager.Next(page.lines[page.count])) {
    ++page.count;
  }
  page.next = pager.Place();
  Pager ahead = pager;
  PageLine line;
  page.atEnd = !ahead.Next(line);
}

std::uint32_t OpeningSum(std::span<const std::uint8_t> file,
                         std::uint32_t line) {
  std::optional<std::uint32_t> found;
  ForEachOpening(file, [&](std::uint32_t number, std::uint32_t sum) {
    if (!found && number >= line) found = sum;
  });
  return found.value_or(SumOfOpening({}));
}

std::optional<std::uint32_t> FindOpening(std::span<const std::uint8_t> file,
                                         std::uint32_t sum,
                                         std::uint32_t near) {
  std::optional<std::uint32_t> best;
  const auto distance = [near](std::uint32_t line) {
    return line > near ? line - near : near - line;
  };
  ForEachOpening(file, [&](std::uint32_t number, std::uint32_t opening) {
    if (opening == sum && (!best || distance(number) < distance(*best))) {
      best = number;
    }
  });
  return best;
}

PageNumber NumberOfPage(std::span<const std::uint8_t> file, TextPlace from,
                        std::uint16_t width) {
  Pager pager(file, FirstPlace, width);
  PageLine line;
  std::uint32_t before = 0;
  std::uint32_t all = 0;
  for (; pager.Next(line); ++all) {
    if (line.place.line < from.line ||
        (line.place.line == from.line && line.place.column < from.column)) {
      ++before;
    }
  }
  Lines lines{.file = Content(file)};
  std::span<const std::uint8_t> skipped;
  while (lines.number + 1 < from.line && lines.Next(skipped)) {
  }
  const std::size_t size = lines.file.size();
  PageNumber n;
  n.pages = std::max<std::uint32_t>(
      1, static_cast<std::uint32_t>((all + PageLineCount - 1) / PageLineCount));
  n.page = std::min<std::uint32_t>(
      static_cast<std::uint32_t>(before / PageLineCount + 1), n.pages);
  n.percent = static_cast<std::uint8_t>(
      size == 0 ? 0 : std::min<std::size_t>(99, lines.at * 100 / size));
  return n;
}

}  // namespace text
