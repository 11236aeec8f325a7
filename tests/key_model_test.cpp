// Tests of the whole keyboard's model: the counting of a sample as a ring,
// its orders and their back-off, and the spans of its pairs.
#include "model/key_model.hpp"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Checks how a sample becomes a key model: its five-grams counted round a ring, the successors of
// shorter contexts, and the spans of its pairs. Key packs five characters at 7 bits each, the
// first one highest, so that keys sort as their texts do. Make runs CountKeys and then
// FinishKeyModel, and Successors prints one context of the finished model for comparison. The last
// tests hold the counting against a plain map, the rules of CheckKeyGrams against broken lists,
// and a sample folded in blocks against the same keys counted whole.
model::GramKey Key(std::string_view five) {
  model::GramKey key = 0;
  for (const char c : five) key = key << 7 | static_cast<std::uint8_t>(c);
  return key;
}

model::KeyStatus Make(std::string_view text, model::KeyModel& m,
                      model::KeyCounting& c) {
  const model::KeyStatus counted = model::CountKeys(c, text);
  // A failed count is returned as it is, and m is not finished from it.
  if (counted != model::KeyStatus::Ok) return counted;
  return model::FinishKeyModel(c, m);
}

// The successors of the newest n characters of context, as "c:count ...".
std::string Successors(const model::KeyModel& m, std::size_t n,
                       std::string_view context) {
  model::KeyContext k = 0;
  // The oldest character is pushed first, so the last of the string is the newest.
  for (const char c : context)
    k = model::PushKeyChar(k, static_cast<std::uint8_t>(c));
  const model::KeySlot* slot = model::FindKeyContext(m, n, k);
  if (slot == nullptr) return "none";
  std::string out;
  std::uint32_t below = 0;
  for (std::size_t i = 0; i < slot->count; ++i) {
    const model::KeySuccessor& s =
        m.orders[n].successors.value[slot->first + i];
    // through is a running sum, so a successor's own count is its difference from the one before:
    // sums of 1, 4 and 5 print as counts of 1, 3 and 1.
    out += std::string(1, static_cast<char>(s.key)) + ":" +
           std::to_string(s.through - below) + " ";
    below = s.through;
  }
  // The last running sum has to reach the slot's total.
  EXPECT_EQ(below, slot->total);
  return out;
}

TEST(KeyModel, CountsASampleAsARing) {
  model::KeyModel m;
  model::KeyCounting c;
  ASSERT_EQ(Make("abcde", m, c), model::KeyStatus::Ok);
  // Five characters give five five-grams, since four of them run over the end into the start; here
  // the order of the ring is also the sorted order.
  const std::vector<model::GramKey> expected = {
      Key("abcde"), Key("bcdea"), Key("cdeab"), Key("deabc"), Key("eabcd")};
  ASSERT_EQ(m.grams.count, expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(m.grams.value[i].key, expected[i]);
    EXPECT_EQ(m.grams.value[i].count, 1u);
  }
  EXPECT_EQ(m.chars, 5u);
}

TEST(KeyModel, FewerThanFiveCharactersMakeNoModel) {
  model::KeyModel m;
  model::KeyCounting c;
  EXPECT_EQ(Make("abcd", m, c), model::KeyStatus::TooSmall);
  EXPECT_FALSE(model::KeyModelPresent(m));
}

TEST(KeyModel, ContextsOfOneSuccessorBackOffUnlessSteady) {
  model::KeyModel m;
  model::KeyCounting c;
  // "xab" comes once, "cab" three times: each with one successor.
  ASSERT_EQ(Make("Xab1 cab2 cab2 cab2 Yab3", m, c), model::KeyStatus::Ok);
  // A lone successor seen once is left out at three characters, while one seen three times stays.
  // The context of one character below keeps "X" after "3" although it came once.
  EXPECT_EQ(Successors(m, 3, "Xab"), "none");
  EXPECT_EQ(Successors(m, 3, "cab"), "2:3 ");
  EXPECT_EQ(Successors(m, 2, "ab"), "1:1 2:3 3:1 ");
  // The ring: the last character is followed by the first.
  EXPECT_EQ(Successors(m, 1, "3"), "X:1 ");
  EXPECT_EQ(Successors(m, 1, " "), "Y:1 c:3 ");
  // The empty context counts the characters themselves, and its counts add up to the 24 of the
  // sample.
  EXPECT_EQ(Successors(m, 0, ""), " :4 1:1 2:3 3:1 X:1 Y:1 a:5 b:5 c:3 ");
}

TEST(KeyModel, CountsThePairsThatCloseWithinTheirSpan) {
  model::KeyModel m;
  model::KeyCounting c;
  // The closer stands MaxPairSpan + 1 characters after its opener, one too far to count, so this
  // pair adds nothing to the spans below.
  const std::string far = "(" + std::string(model::MaxPairSpan, 'x') + ")";
  ASSERT_EQ(Make("(ab) \"cd\" [e] {f} ((g) h) " + far + " (open", m, c),
            model::KeyStatus::Ok);
  // "(ab)": 3 inside, "((g) h)": the inner "(" is no opener, 4 to "g)".
  EXPECT_EQ(m.spans[0].closed, 2u);
  // The closer is counted as inside: "a", "b" and ")" make 3, and from the first "(" of "((g) h)"
  // the characters "(", "g" and ")" make the other 3.
  EXPECT_EQ(m.spans[0].inside, 3u + 3u);
  // The pairs are indexed as round, square, curly and quotes.
  EXPECT_EQ(m.spans[1].closed, 1u);
  EXPECT_EQ(m.spans[1].inside, 2u);
  EXPECT_EQ(m.spans[2].closed, 1u);
  EXPECT_EQ(m.spans[3].closed, 1u);
  EXPECT_EQ(m.spans[3].inside, 3u);
}

TEST(KeyModel, ABigSampleCountsAsAPlainMapDoes) {
  // A fixed seed gives the same text on each run.
  std::mt19937 random(7);
  std::string text;
  for (int i = 0; i < 200000; ++i) {
    text.push_back(static_cast<char>(0x20 + random() % 95));
  }
  model::KeyModel m;
  model::KeyCounting c;
  ASSERT_EQ(Make(text, m, c), model::KeyStatus::Ok);
  std::map<model::GramKey, std::uint32_t> expected;
  // The first four characters are repeated at the end, so the plain loop also meets the five-grams
  // that cross it.
  const std::string ring = text + text.substr(0, 4);
  for (std::size_t i = 0; i + 5 <= ring.size(); ++i) {
    ++expected[Key(ring.substr(i, 5))];
  }
  ASSERT_EQ(m.grams.count, expected.size());
  std::size_t i = 0;
  // The map runs through its keys in rising order, which is the order the model must hold them in.
  for (const auto& [key, count] : expected) {
    ASSERT_EQ(m.grams.value[i].key, key);
    ASSERT_EQ(m.grams.value[i].count, count);
    ++i;
  }
  EXPECT_TRUE(model::CheckKeyGrams(m.grams.All(), m.chars, m.spans));
}

TEST(KeyModel, TheChecksRefuseEachBrokenRule) {
  // Spans of zero break no rule, so the rows are judged by their five-grams and chars alone.
  const std::array<model::PairSpans, model::PairCount> spans{};
  struct Case {
    std::string_view what;
    std::vector<model::KeyGram> grams;
    std::uint32_t chars;
    bool kept;
  };
  // Five characters fill bits 0 to 34, so bit 40 belongs to a sixth. In the row of 4 chars the sum
  // does match; it is refused because a ring needs five.
  const Case cases[] = {
      {"sound", {{Key("abcde"), 2}, {Key("bcdea"), 3}}, 5, true},
      {"out of order", {{Key("bcdea"), 3}, {Key("abcde"), 2}}, 5, false},
      {"twice", {{Key("abcde"), 2}, {Key("abcde"), 3}}, 5, false},
      {"a count of 0", {{Key("abcde"), 0}, {Key("bcdea"), 5}}, 5, false},
      {"a sum that is not chars",
       {{Key("abcde"), 2}, {Key("bcdea"), 2}},
       5,
       false},
      {"a control character", {{Key("abcd\x1F"), 5}}, 5, false},
      {"DEL", {{Key("abcd\x7F"), 5}}, 5, false},
      {"a sixth character",
       {{Key("abcde") | (model::GramKey{1} << 40), 5}},
       5,
       false},
      {"fewer than five characters", {{Key("abcde"), 4}}, 4, false},
      {"none", {}, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(model::CheckKeyGrams(c.grams, c.chars, spans), c.kept);
  }
  std::array<model::PairSpans, model::PairCount> wide{};
  // One pair closed with 6 inside cannot lie in a sample of 5 characters; the five-gram beside it
  // has the right sum.
  wide[3] = {1, 6};
  EXPECT_FALSE(model::CheckKeyGrams(
      std::vector<model::KeyGram>{{Key("abcde"), 5}}, 5, wide));
}

TEST(KeyModel, ASampleFoldedInBlocksIsTheSampleFoldedWhole) {
  const std::string text =
      "\xE2\x80\x9CIt\xE2\x80\x99s 7 o\xE2\x80\x99"
      "clock,\xE2\x80\x9D she said\xE2\x80\xA6";
  model::KeyModel whole;
  model::KeyCounting c;
  ASSERT_EQ(Make("\"It's 7 o'clock,\" she said...", whole, c),
            model::KeyStatus::Ok);
  model::KeyModel blocks;
  model::KeyCounting d;
  model::FoldState fold;
  // Blocks of three bytes cut the first apostrophe after its \xE2, so both fold and d have to live
  // on from block to block.
  for (std::size_t at = 0; at < text.size(); at += 3) {
    const std::string part = text.substr(at, 3);
    ASSERT_EQ(
        model::CountSampleBytes(
            d, fold,
            {reinterpret_cast<const std::uint8_t*>(part.data()), part.size()}),
        model::KeyStatus::Ok);
  }
  // Takes the fold as well as the counts, so that the folding is ended before the model is made.
  ASSERT_EQ(model::FinishSample(d, fold, blocks), model::KeyStatus::Ok);
  ASSERT_EQ(blocks.grams.count, whole.grams.count);
  for (std::size_t i = 0; i < whole.grams.count; ++i) {
    EXPECT_EQ(blocks.grams.value[i].key, whole.grams.value[i].key);
    EXPECT_EQ(blocks.grams.value[i].count, whole.grams.value[i].count);
  }
}

}  // namespace
