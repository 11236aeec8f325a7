// Tests of the lines of every key: their shape, their characters, and the
// pairs they open and close.
#include "text/key_lines.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

namespace {

struct Lines {
  model::KeyModel m;
  model::KeyContext window = 0;
  text::RandomState random = 99;
  explicit Lines(std::string_view sample) {
    model::KeyCounting c;
    EXPECT_EQ(model::CountKeys(c, sample), model::KeyStatus::Ok);
    EXPECT_EQ(model::FinishKeyModel(c, m), model::KeyStatus::Ok);
    window = c.window;
  }
  std::string Next() {
    std::array<char, 128> line{};
    const std::uint16_t n = text::GenerateKeyLine(m, window, random, line);
    EXPECT_EQ(line[n], '\0');
    return {line.data(), n};
  }
};

// Where line stops keeping its pairs: the first closer of no open pair, or
// line.size() + 1 when a pair is left open, or 0 when it keeps them.
std::size_t PairFault(std::string_view line) {
  std::string open;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    const std::string_view closers = ")]}\"";
    const std::string_view openers = "([{\"";
    const std::size_t k = closers.find(c);
    if (k != std::string_view::npos && !open.empty() &&
        open.back() == openers[k]) {
      open.pop_back();
    } else if (openers.find(c) != std::string_view::npos) {
      open.push_back(c);
    } else if (k != std::string_view::npos) {
      return i + 1;
    }
  }
  return open.empty() ? 0 : line.size() + 1;
}

constexpr std::string_view Dialogue =
    "\"Where to?\" asked Mr. Lee (the driver). \"Gate 7, please,\" said "
    "Ann [quietly]. \"That's 12.50 {plus tip}?\" \"Yes!\" (She paid.) "
    "\"Thanks,\" he said; \"see you at 8:45 tomorrow (if it's dry).\" "
    "Ann nodded: \"OK.\" The car left at 9, and [as ever] it rained. ";

TEST(KeyLines, LinesAreOfPracticeLengthAndHoldOnlyTheSamplesCharacters) {
  Lines lines(Dialogue);
  const std::set<char> sample(Dialogue.begin(), Dialogue.end());
  for (int i = 0; i < 2000; ++i) {
    const std::string line = lines.Next();
    SCOPED_TRACE(line);
    ASSERT_GE(line.size(), 60u);
    ASSERT_LE(line.size(), 127u);
    EXPECT_NE(line.front(), ' ');
    EXPECT_NE(line.back(), ' ');
    for (const char c : line) EXPECT_TRUE(sample.contains(c));
  }
}

TEST(KeyLines, ACloserComesOnlyWhereItsPairIsOpenAndLinesCloseWhatTheyOpen) {
  Lines lines(Dialogue);
  int opening = 0;
  int left = 0;
  for (int i = 0; i < 2000; ++i) {
    const std::string line = lines.Next();
    const std::size_t fault = PairFault(line);
    SCOPED_TRACE(line);
    ASSERT_TRUE(fault == 0 || fault == line.size() + 1) << "a stray closer";
    if (line.find_first_of("([{\"") != std::string::npos) ++opening;
    if (fault != 0) ++left;
  }
  EXPECT_GT(opening, 1000);
  EXPECT_LE(left * 100, opening * 5);
}

// Every context of a ring of distinct characters has one successor: the
// lines go round it, and end at the longest length, having no space to end
// at.
TEST(KeyLines, ASampleWithoutSpacesGivesLinesOfTheLongestLength) {
  Lines lines("abcdefgh");
  std::string all;
  for (int i = 0; i < 10; ++i) {
    const std::string line = lines.Next();
    EXPECT_EQ(line.size(), 127u);
    all += line;
  }
  std::string ring;
  while (ring.size() < all.size() + 8) ring += "abcdefgh";
  EXPECT_EQ(all, ring.substr(ring.find(all.substr(0, 8)), all.size()));
}

}  // namespace

namespace {

// A favoured character comes up more often, the more its weight; the lines
// keep their shape and their pairs.
TEST(KeyLines, FavourRaisesACharactersShare) {
  const auto countIn = [](const text::CharWeights* favour) {
    Lines lines(Dialogue);
    std::size_t sevens = 0;
    std::size_t all = 0;
    for (int i = 0; i < 2000; ++i) {
      std::array<char, 128> line{};
      const std::uint16_t n = text::GenerateKeyLine(lines.m, lines.window,
                                                    lines.random, line, favour);
      const std::string_view l(line.data(), n);
      EXPECT_GE(n, 60);
      EXPECT_EQ(PairFault(l) == 0 || PairFault(l) == l.size() + 1, true) << l;
      sevens += static_cast<std::size_t>(std::count(l.begin(), l.end(), '7'));
      all += n;
    }
    return static_cast<double>(sevens) / static_cast<double>(all);
  };
  text::CharWeights favour{};
  favour['7'] = text::MaxWeight;
  const double plain = countIn(nullptr);
  const double favoured = countIn(&favour);
  EXPECT_GT(plain, 0.0);
  EXPECT_GT(favoured, 2 * plain);
  const text::CharWeights none{};
  EXPECT_NEAR(countIn(&none), plain, plain * 0.2);
}

}  // namespace

namespace {

// Samples whose pairs can rule out every successor of a context: the line
// goes on from the context of no characters, still never with two spaces,
// nor a space at either end.
TEST(KeyLines, PairsThatRuleOutAContextLeaveNoDoubleSpace) {
  for (const std::string_view sample :
       {"} } (3 } } (3 ", ") ] } ( [ { ", "(( ]] }} \"\" x ", "a ) b ) c ) "}) {
    SCOPED_TRACE(sample);
    Lines lines(sample);
    for (int i = 0; i < 200; ++i) {
      const std::string line = lines.Next();
      ASSERT_GE(line.size(), 60u);
      EXPECT_NE(line.front(), ' ');
      EXPECT_NE(line.back(), ' ');
      EXPECT_EQ(line.find("  "), std::string::npos) << line;
    }
  }
}

}  // namespace
