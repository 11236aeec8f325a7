// Tests of a learner's own text file made into pages.
#include "text/pages.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::span<const std::uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// A page's lines as they are shown: the indentation as blanks, then the
// keys, with each character passed over as "<U+XXXX>" where it stands.
std::vector<std::string> Shown(const text::Page& page) {
  std::vector<std::string> lines;
  for (const text::PageLine& line : std::span(page.lines).first(page.count)) {
    std::string shown(line.indent, ' ');
    std::size_t passed = 0;
    for (std::uint16_t k = 0; k <= line.length; ++k) {
      for (; passed < line.passedCount && line.passed[passed].before == k;
           ++passed) {
        char code[16];
        std::snprintf(code, sizeof code, "<U+%04X>",
                      static_cast<unsigned>(line.passed[passed].character));
        shown += code;
      }
      if (k < line.length) shown += line.typed[k];
    }
    lines.push_back(shown);
  }
  return lines;
}

std::unique_ptr<text::Page> PageOf(std::string_view file,
                                   text::TextPlace from = text::FirstPlace,
                                   std::uint16_t width = 80) {
  auto page = std::make_unique<text::Page>();
  text::MakePage(Bytes(file), from, width, *page);
  return page;
}

using Lines = std::vector<std::string>;

TEST(Pages, LinesAreTypedAsATerminalShowsThem) {
  struct Case {
    std::string_view name;
    std::string_view file;
    Lines shown;
  };
  const Case cases[] = {
      {"indentation shown, tabs inside one blank, trailing blanks cut",
       "int main() {\n\treturn x\t+ 1;   \n  }\n",
       {"int main() {", "        return x + 1;", "  }"}},
      {"a tab reaches the next tab stop", "  \tx = 1;\n", {"        x = 1;"}},
      {"empty and blank lines skipped", "a\n\n   \n\t\nb", {"a", "b"}},
      {"CR LF and a lone CR end lines", "a\r\nb\rc\r\n", {"a", "b", "c"}},
      {"an end-of-file mark is no character", "a\n\x1a", {"a"}},
      {"blanks inside a line kept", "x  =  1;", {"x  =  1;"}},
      {"a control character is passed over", "a\x1b[b", {"a<U+001B>[b"}},
      {"UTF-8 quotes and dashes typed by their keys",
       "\xe2\x80\x9cHi\xe2\x80\x9d \xe2\x80\x94 it\xe2\x80\x99s\xe2\x80\xa6",
       {"\"Hi\" - it's..."}},
      {"Windows-1252 quotes",
       "\x93"
       "Hi\x94 \x96 x",
       {"\"Hi\" - x"}},
      {"a letter no key types, in UTF-8 and in Latin-1",
       "caf\xc3\xa9 caf\xe9"
       "",
       {"caf<U+00E9> caf<U+00E9>"}},
      {"a sequence cut short is Windows-1252", "\xc3(", {"<U+00C3>("}},
      {"a no-break space is a blank",
       "a\xc2\xa0"
       "b",
       {"a b"}},
      {"a line of nothing to type is skipped", "\xe6\x97\xa5\nb", {"b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Shown(*PageOf(c.file)), c.shown);
  }
}

TEST(Pages, ALongLineIsCutAtABlankToTheWidthLessTheMargin) {
  // Width 20: 17 columns for a line.
  EXPECT_EQ(Shown(*PageOf("one two three four five six seven", {}, 20)),
            (Lines{"one two three", "four five six", "seven"}));
  // A cut line keeps its indentation.
  EXPECT_EQ(Shown(*PageOf("    one two three four five", {}, 20)),
            (Lines{"    one two three", "    four five"}));
  // A word longer than the room is cut where the room ends.
  EXPECT_EQ(Shown(*PageOf("abcdefghijklmnopqrstuvwxyz end", {}, 20)),
            (Lines{"abcdefghijklmnopq", "rstuvwxyz end"}));
  // A line of exactly the room, and one blank more, are not cut.
  EXPECT_EQ(Shown(*PageOf("abcdefghijklm opq", {}, 20)),
            (Lines{"abcdefghijklm opq"}));
  EXPECT_EQ(Shown(*PageOf("abcdefghijklm opq ", {}, 20)),
            (Lines{"abcdefghijklm opq"}));
  // Where the blank falls just after the room, the line is cut there.
  EXPECT_EQ(Shown(*PageOf("abcdefghijklm opq rs", {}, 20)),
            (Lines{"abcdefghijklm opq", "rs"}));
  // A narrower screen is taken as the narrowest.
  EXPECT_EQ(Shown(*PageOf("one two three four five", {}, 5)),
            Shown(*PageOf("one two three four five", {}, 20)));
}

TEST(Pages, IndentationTakesAtMostHalfALine) {
  EXPECT_EQ(Shown(*PageOf(std::string(40, ' ') + "x", {}, 20)),
            (Lines{std::string(8, ' ') + "x"}));
}

TEST(Pages, APageIsTenLinesAndTellsWhereTheNextBegins) {
  std::string file;
  for (char c = 'a'; c <= 'l'; ++c) file += std::string(1, c) + "\n\n";
  const auto first = PageOf(file);
  EXPECT_EQ(Shown(*first),
            (Lines{"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"}));
  EXPECT_EQ(first->lines[9].place, (text::TextPlace{19, 0}));
  EXPECT_EQ(first->next, (text::TextPlace{20, 0}));
  EXPECT_FALSE(first->atEnd);
  const auto second = PageOf(file, first->next);
  EXPECT_EQ(Shown(*second), (Lines{"k", "l"}));
  EXPECT_TRUE(second->atEnd);
  const auto past = PageOf(file, second->next);
  EXPECT_EQ(past->count, 0u);
  EXPECT_TRUE(past->atEnd);
}

TEST(Pages, APageEndingInACutLineGoesOnInsideIt) {
  std::string file = "1\n2\n3\n4\n5\n6\n7\n8\n9\n";
  file += "one two three four five six seven\nlast\n";
  const auto first = PageOf(file, {}, 20);
  ASSERT_EQ(first->count, 10u);
  EXPECT_EQ(Shown(*first).back(), "one two three");
  EXPECT_EQ(first->next, (text::TextPlace{10, 14}));
  EXPECT_EQ(Shown(*PageOf(file, first->next, 20)),
            (Lines{"four five six", "seven", "last"}));
  // At another width the same place goes on from the same key.
  EXPECT_EQ(Shown(*PageOf(file, first->next, 80)),
            (Lines{"four five six seven", "last"}));
  // A column past its line's keys begins the next line.
  EXPECT_EQ(Shown(*PageOf(file, {10, 400}, 20)), (Lines{"last"}));
}

TEST(Pages, TheKindOfAFile) {
  EXPECT_EQ(text::KindOfText(Bytes("a\n")), text::TextKind::Text);
  EXPECT_EQ(text::KindOfText(Bytes("")), text::TextKind::Empty);
  EXPECT_EQ(text::KindOfText(Bytes(" \n\t\r\n\x1a")), text::TextKind::Empty);
  EXPECT_EQ(text::KindOfText(Bytes(std::string_view("a\0b", 3))),
            text::TextKind::Binary);
}

TEST(Pages, AnOpeningIsFoundByItsContentNearestToItsLine) {
  const std::string before = "a\n}\nb\n}\nc\n}\n";
  // The opening of line 3 ("b", "}", "c") after two lines came above it.
  const std::uint32_t sum = text::OpeningSum(Bytes(before), 3);
  EXPECT_EQ(text::FindOpening(Bytes("new\nnew\n" + before), sum, 3), 5u);
  // The opening of a line "}" is told from the others by the lines after.
  const std::uint32_t brace = text::OpeningSum(Bytes(before), 4);
  EXPECT_EQ(text::FindOpening(Bytes(before), brace, 1), 4u);
  // The same opening twice: the one nearest to the line given.
  const std::string twice = before + before;
  const std::uint32_t a = text::OpeningSum(Bytes(twice), 1);
  EXPECT_EQ(text::FindOpening(Bytes(twice), a, 2), 1u);
  EXPECT_EQ(text::FindOpening(Bytes(twice), a, 6), 7u);
  // The sum does not change with indentation, tabs or line ends.
  EXPECT_EQ(text::OpeningSum(Bytes("  a\r\n\t}\r\nb  \r\n"), 1),
            text::OpeningSum(Bytes("a\n}\n\nb\n"), 1));
  // A line whose keys changed is not found.
  EXPECT_EQ(text::FindOpening(Bytes("a\n}\nB\n}\n"), sum, 3), std::nullopt);
}

TEST(Pages, ThePageNumberAndTheShareBefore) {
  std::string file;
  for (int n = 0; n < 25; ++n) file += "line\n";  // 125 bytes
  EXPECT_EQ(text::NumberOfPage(Bytes(file), {}, 80).page, 1u);
  EXPECT_EQ(text::NumberOfPage(Bytes(file), {}, 80).pages, 3u);
  const text::PageNumber third = text::NumberOfPage(Bytes(file), {21, 0}, 80);
  EXPECT_EQ(third.page, 3u);
  EXPECT_EQ(third.percent, 80);  // 100 of 125 bytes before it
}

}  // namespace
