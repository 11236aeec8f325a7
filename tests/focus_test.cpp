// Tests of the weights that favour the learner's weakest characters and
// pairs, from hand-made sums of a key file.
#include "coach/focus.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

#include "console/text.hpp"
#include "model/key_model.hpp"
#include "practice/typing.hpp"
#include "records/key_file.hpp"
#include "records/key_reader.hpp"
#include "sample_models.hpp"
#include "text/key_lines.hpp"

namespace {

using coach::FocusStatus;
using practice::KeyIndex;
using practice::KeyTotals;
using testing_support::CodeOf;

KeyIndex Ix(char c) {
  return practice::KeyIndexOf(static_cast<std::uint8_t>(c));
}

// hits right keys at meanMs each, with misses.
KeyTotals Typed(std::uint64_t hits, std::uint64_t meanMs,
                std::uint64_t misses = 0) {
  return {.hits = hits, .misses = misses, .slow = 0, .ms = hits * meanMs};
}

struct KeyData {
  std::array<KeyTotals, practice::KeyCount> chars{};
  std::unique_ptr<
      std::array<std::array<KeyTotals, practice::KeyCount>, practice::KeyCount>>
      pairs =
          std::make_unique<std::array<std::array<KeyTotals, practice::KeyCount>,
                                      practice::KeyCount>>();
  coach::Focus focus;
  FocusStatus Find() { return coach::FindFocus(chars, *pairs, focus); }
};

// The favoured codes as their characters, the weakest first.
std::string CodesOf(const coach::Focus& f) {
  std::string s;
  for (std::size_t i = 0; i < f.codeCount; ++i) {
    s += model::CodeToChar(f.codes[i]);
  }
  return s;
}

std::string PairsOf(const coach::Focus& f) {
  std::string s;
  for (std::size_t i = 0; i < f.pairCount; ++i) {
    if (!s.empty()) s += ',';
    s += model::CodeToChar(f.pairs[i].before);
    s += model::CodeToChar(f.pairs[i].code);
  }
  return s;
}

TEST(WeightOfWeakness, RisesFromFocusFromToFullFocusAt) {
  struct Case {
    double weakness;
    text::Weight weight;
  };
  const Case cases[] = {
      {0.5, 256},    {1.0, 256},
      {1.2499, 256}, {1.25, 704},  // 2.75 times
      {1.5, 1152},                 // 4.5 times
      {1.8, 1690},                 // 6.6 times, rounded
      {2.0, 2048},   {2.5, 2048},
      {1e9, 2048},   {std::numeric_limits<double>::quiet_NaN(), 256},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.weakness);
    EXPECT_EQ(coach::WeightOfWeakness(c.weakness), c.weight);
  }
}

// hits right keys of meanMs each, their squares told: no spread.
KeyTotals Even(std::uint64_t hits, std::uint64_t meanMs,
               std::uint64_t misses = 0) {
  KeyTotals t = Typed(hits, meanMs, misses);
  t.spreadHits = hits;
  t.spreadMs = t.ms;
  t.squares = hits * meanMs * meanMs / practice::SquareUnit;
  return t;
}

// A character is favoured when the low bounds of its time and its miss
// rate say it is weak, whatever its hits: six letters at 100 ms are the
// median, and q is the one judged.  The weaknesses were worked out by
// hand (one-sided 95 %, z = 1.6449; without squares a key's intervals
// spread by half their mean).
TEST(FindFocus, ACharacterIsFavouredWhenItsBoundsSayItIsWeak) {
  struct Case {
    const char* what;
    KeyTotals q;
    text::Weight weight;  // 0: not favoured
  };
  const Case cases[] = {
      {"20 even hits at 150 ms: 1.5", Even(20, 150), 1152},
      {"20 even hits at 124 ms: 1.24", Even(20, 124), 0},
      {"a miss in 20: its low bound 1.1 %, a cost of 1.11", Even(20, 100, 1),
       0},
      {"5 misses in 20: its low bound 12.7 %, 2.27", Even(20, 100, 5), 2048},
      {"2 hits at 400 ms: surely 1.67", Typed(2, 400), 1463},
      {"2 hits at 250 ms: surely no more than 1.05", Typed(2, 250), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KeyData k;
    for (const char ch : std::string_view("aetonh")) {
      k.chars[Ix(ch)] = Even(20, 100);
    }
    k.chars[Ix('q')] = c.q;
    // Enter has no code: its cost neither counts nor moves the median.
    k.chars[practice::EnterKey] = Typed(50, 5000);
    ASSERT_EQ(k.Find(),
              c.weight != 0 ? FocusStatus::Favoured : FocusStatus::NoneWeak);
    EXPECT_EQ(CodesOf(k.focus), c.weight != 0 ? "q" : "");
    EXPECT_EQ(k.focus.weights.ofCode[CodeOf('q')], c.weight);
  }
}

// A letter's small and capital keys count as one code.
TEST(FindFocus, ALettersCapitalCountsWithIt) {
  KeyData k;
  for (const char ch : std::string_view("aetonh")) {
    k.chars[Ix(ch)] = Even(20, 100);
  }
  k.chars[Ix('c')] = Even(10, 200);
  k.chars[Ix('C')] = Even(10, 200);
  ASSERT_EQ(k.Find(), FocusStatus::Favoured);
  EXPECT_EQ(CodesOf(k.focus), "c");
  EXPECT_EQ(k.focus.weights.ofCode[CodeOf('c')], 2048);
}

// n after o takes 180 ms, after a 100: its intervals, 60 in all, spread by
// 30 % of their mean; o+n's low bound, 160 ms, is 1.6 times n's time after
// the others.  Pairs are judged by their time alone, a line's start is no
// space, and a pair of few hits is not judged.
TEST(FindFocus, APairIsFavouredForItsTimeAboveItsLettersOtherPairs) {
  struct Case {
    const char* what;
    KeyIndex before;
    KeyTotals pair;
    std::string pairs;
    text::Weight weight;
  };
  const Case cases[] = {
      {"o+n at 180 ms", Ix('o'), Typed(20, 180), "on", 1333},
      {"the same after a line's start", practice::LineStart, Typed(20, 180), "",
       0},
      {"o+n at 180 ms, 9 hits: too few", Ix('o'), Typed(9, 180), "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KeyData k;
    for (const char ch : std::string_view("aetoh")) {
      k.chars[Ix(ch)] = Even(60, 126);
    }
    const KeyTotals others = Typed(40, 100);
    KeyTotals n = others;
    practice::AddCounts(n, c.pair);
    n.spreadHits = n.hits;
    n.spreadMs = n.ms;
    n.squares = (c.pair.ms * c.pair.ms / c.pair.hits + 40 * 100 * 100) /
                practice::SquareUnit;
    k.chars[Ix('n')] = n;
    (*k.pairs)[Ix('a')][Ix('n')] = others;
    (*k.pairs)[c.before][Ix('n')] = c.pair;
    static_cast<void>(k.Find());
    EXPECT_EQ(PairsOf(k.focus), c.pairs);
    EXPECT_EQ(k.focus.weights.ofPair[CodeOf('o')][CodeOf('n')], c.weight);
    EXPECT_EQ(k.focus.weights.ofPair[CodeOf(' ')][CodeOf('n')], 0);
  }
  // Misses make no pair weak: three in 20 of a pair at its letter's time.
  KeyData k;
  for (const char ch : std::string_view("aetonh")) {
    k.chars[Ix(ch)] = Even(60, 100);
  }
  (*k.pairs)[Ix('o')][Ix('n')] = Typed(20, 100, 3);
  (*k.pairs)[Ix('a')][Ix('n')] = Typed(40, 100);
  EXPECT_EQ(k.Find(), FocusStatus::NoneWeak);
}

// With a lesson, only its codes are judged, favoured and set against.
TEST(FindFocus, OnlyTheCodesWithinAreJudged) {
  KeyData k;
  for (const char ch : std::string_view("aetonh")) {
    k.chars[Ix(ch)] = Even(20, 100);
  }
  k.chars[Ix('q')] = Even(20, 300);
  k.chars[Ix('t')] = Even(20, 150);
  const text::CodeSet within =
      text::CodeBit(CodeOf('a')) | text::CodeBit(CodeOf('e')) |
      text::CodeBit(CodeOf('t')) | text::CodeBit(CodeOf('o'));
  EXPECT_EQ(coach::FindFocus(k.chars, *k.pairs, k.focus, within),
            FocusStatus::Favoured);
  EXPECT_EQ(CodesOf(k.focus), "t");
  EXPECT_EQ(k.focus.weights.ofCode[CodeOf('q')], 0);
  EXPECT_EQ(coach::FindFocus(k.chars, *k.pairs, k.focus),
            FocusStatus::Favoured);
  EXPECT_EQ(CodesOf(k.focus), "qt");
  EXPECT_EQ(
      coach::FindFocus(k.chars, *k.pairs, k.focus, text::CodeBit(CodeOf('z'))),
      FocusStatus::NoneJudged);
}

// A planted learner with a slow letter, a slow capital, a slow pair.
void PlantLearner(KeyData& k) {
  for (const char ch : std::string_view("aetonm")) {
    k.chars[Ix(ch)] = Even(20, 100);
  }
  k.chars[Ix('d')] = Even(20, 150);
  k.chars[Ix('c')] = Even(20, 200);
}

TEST(FindFocus, NoneWithoutJudgedKeysOrWithoutWeakOnes) {
  KeyData none;
  none.chars[Ix('e')] = Typed(19, 500);
  (*none.pairs)[Ix('t')][Ix('e')] = Typed(40, 900);
  EXPECT_EQ(none.Find(), FocusStatus::NoneJudged);

  KeyData even;
  for (const char c : std::string_view("etaoins")) {
    even.chars[Ix(c)] = Typed(30, 120);
  }
  even.chars[Ix('h')] = Typed(30, 149);  // 1.24: not yet slow
  (*even.pairs)[Ix('t')][Ix('h')] = Typed(20, 130);
  EXPECT_EQ(even.Find(), FocusStatus::NoneWeak);

  // A focus found before is no part of the next.
  KeyData k;
  PlantLearner(k);
  ASSERT_EQ(k.Find(), FocusStatus::Favoured);
  k.chars = even.chars;
  k.pairs = std::move(even.pairs);
  EXPECT_EQ(k.Find(), FocusStatus::NoneWeak);
  EXPECT_EQ(k.focus.codeCount + k.focus.pairCount, 0u);
  EXPECT_EQ(k.focus.weights.ofCode[CodeOf('c')], 0);
}

TEST(KeyOfCode, NamesACodeByItsSmallLetterOrItsSign) {
  for (const char c : std::string_view("adz '.")) {
    SCOPED_TRACE(c);
    EXPECT_EQ(coach::KeyOfCode(CodeOf(c)), Ix(c));
  }
}

}  // namespace

namespace {

// The whole keyboard's focus: a digit, a symbol and a capital judged each by
// itself against the median of every character; Enter is none of them.
TEST(KeyFocus, FavoursTheWeakestOfEveryCharacterEachByItself) {
  std::array<KeyTotals, practice::KeyCount> chars{};
  for (char c = 'a'; c <= 'z'; ++c) chars[Ix(c)] = Typed(200, 200);
  chars[Ix('7')] = Typed(200, 500);              // 2.5: the weakest
  chars[Ix('?')] = Typed(200, 400);              // 2
  chars[Ix('A')] = Typed(200, 300);              // 1.5
  chars[Ix('a')] = Typed(200, 240);              // 1.2: not weak enough
  chars[Ix(',')] = Typed(3, 400);                // too few hits to be sure of
  chars[practice::EnterKey] = Typed(200, 2000);  // never favoured
  coach::KeyFocus focus;
  ASSERT_EQ(coach::FindKeyFocus(chars, focus), FocusStatus::Favoured);
  ASSERT_EQ(focus.keyCount, 3u);
  EXPECT_EQ(focus.keys[0], Ix('7'));
  EXPECT_EQ(focus.keys[1], Ix('?'));
  EXPECT_EQ(focus.keys[2], Ix('A'));
  EXPECT_EQ(focus.weights['7'], text::MaxWeight);
  EXPECT_GT(focus.weights['?'], focus.weights['A']);
  EXPECT_GT(focus.weights['A'], text::WeightOne);
  EXPECT_EQ(focus.weights['a'], 0);
  EXPECT_EQ(focus.weights[','], 0);
  EXPECT_EQ(focus.weights['\r'], 0);
}

TEST(KeyFocus, NoneJudgedOrNoneWeakFavoursNothing) {
  std::array<KeyTotals, practice::KeyCount> chars{};
  coach::KeyFocus focus;
  EXPECT_EQ(coach::FindKeyFocus(chars, focus), FocusStatus::NoneJudged);
  for (char c = 'a'; c <= 'z'; ++c) chars[Ix(c)] = Typed(200, 200);
  chars[Ix('7')] = Typed(200, 210);
  EXPECT_EQ(coach::FindKeyFocus(chars, focus), FocusStatus::NoneWeak);
  EXPECT_EQ(focus.keyCount, 0u);
  EXPECT_EQ(focus.weights['7'], 0);
}

}  // namespace

namespace {

// A learner who types every character in 200 ms but the 7 in 600 and the
// question mark in 500, through the practice's own step, each practice's
// keys going to a key file and read back before the next.  With focus its
// practices are drawn as the whole keyboard's focus says; without, as the
// model gives them.  Returns the 7s and the question marks typed in all,
// and the keys the focus favoured before the last practice.
struct KeyLearnerRun {
  std::uint64_t sevens = 0;
  std::uint64_t questions = 0;
  std::uint64_t typed = 0;
  std::string favoured;
};
KeyLearnerRun RunKeyLearner(std::string_view sample, bool withFocus,
                            int practices) {
  model::KeyModel m;
  model::KeyCounting counting;
  EXPECT_EQ(model::CountKeys(counting, sample), model::KeyStatus::Ok);
  EXPECT_EQ(model::FinishKeyModel(counting, m), model::KeyStatus::Ok);
  model::KeyContext window = counting.window;
  text::RandomState random = 20270105;
  auto reader = std::make_unique<records::KeyReader>();
  const std::string header = "# pnt keys 1\r\n";
  records::FeedKeys(
      *reader,
      {reinterpret_cast<const std::uint8_t*>(header.data()), header.size()});
  auto out = std::make_unique<std::array<char, records::MaxKeyLineSize>>();
  KeyLearnerRun run;
  std::uint64_t nowMs = 1000;
  coach::KeyFocus focus;
  for (int n = 0; n < practices; ++n) {
    focus = {};
    if (withFocus) static_cast<void>(coach::FindKeyFocus(reader->chars, focus));
    auto p = std::make_unique<practice::Practice>();
    for (int l = 0; l < practice::LineCount; ++l) {
      console::Text line{};
      const std::uint16_t length = text::GenerateKeyLine(
          m, window, random, line, withFocus ? &focus.weights : nullptr);
      const std::string_view shown(line.data(), length);
      practice::StartLine(*p, shown, {}, nowMs);
      for (const char c : std::string(shown) + '\r') {
        nowMs += c == '7' ? 600 : c == '?' ? 500 : 200;
        EXPECT_NE(practice::TypeKey(
                      *p, {.key = static_cast<std::uint8_t>(c), .atMs = nowMs}),
                  practice::KeyOutcome::Miss);
        run.sevens += c == '7' ? 1 : 0;
        run.questions += c == '?' ? 1 : 0;
        ++run.typed;
      }
      practice::CloseLine(*p, {});
    }
    std::array<practice::KeyIndex, records::MaxFocusKeys> keys{};
    std::copy_n(focus.keys.begin(), focus.keyCount, keys.begin());
    const records::KeyLineMode mode{
        .name = withFocus ? records::FocusMode : records::AllKeysMode,
        .focus = std::span(keys).first(focus.keyCount)};
    const std::size_t size = records::KeyLine(
        p->keys, {.year = 2027, .month = 1, .day = 5}, mode, *out);
    records::FeedKeys(
        *reader, {reinterpret_cast<const std::uint8_t*>(out->data()), size});
  }
  for (const practice::KeyIndex key :
       std::span(focus.keys).first(focus.keyCount)) {
    run.favoured += practice::KeyName(key);
  }
  return run;
}

// The sample text, eight times over.
std::string Times8(std::string_view text) {
  std::string s;
  for (int i = 0; i < 8; ++i) s += text;
  return s;
}

// On a text whose 7s come where the text has a choice of digits, the
// focus's 7 comes half as often again; on one whose 7s mostly stand where
// no other character could (555-0177, Room 7), hardly more often: focus
// weighs the model's choices, and makes none where it has none.
TEST(KeyFocus, ASimulatedLearnerSlowAtTheSevenGetsMoreOfIt) {
  constexpr int Practices = 10;
  struct Case {
    std::string_view what;
    std::string sample;
    double atLeast;  // the focus's share of 7s against the plain lines'
  };
  const Case cases[] = {
      {"choices", Times8("Go to room 7 or 8 or 9 or 4, then 5 or 6 or 7? "),
       1.5},
      {"few choices",
       Times8("Call 555-0123 or 555-0177 (ask for Room 7). Is it open at "
              "9:30? Yes, from 7 to 9! Orders over $75 ship free; see page "
              "17, 27 or 37. \"Really?\" she asked. Why not 8 or 6? "),
       1.05},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const KeyLearnerRun plain = RunKeyLearner(c.sample, false, Practices);
    const KeyLearnerRun focused = RunKeyLearner(c.sample, true, Practices);
    const double plainShare =
        static_cast<double>(plain.sevens) / static_cast<double>(plain.typed);
    const double focusShare = static_cast<double>(focused.sevens) /
                              static_cast<double>(focused.typed);
    const std::string tag(c.what == "choices" ? "choices_" : "few_");
    RecordProperty(tag + "plain_share", std::to_string(plainShare));
    RecordProperty(tag + "focus_share", std::to_string(focusShare));
    RecordProperty(tag + "plain_questions", std::to_string(plain.questions));
    RecordProperty(tag + "focus_questions", std::to_string(focused.questions));
    EXPECT_EQ(focused.favoured, "7?");
    EXPECT_GT(plain.sevens, 50u);
    EXPECT_GT(focusShare, c.atLeast * plainShare);
  }
}

}  // namespace
