// Tests of the folding of real texts into the keys that type them.
#include "model/key_folding.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace std::string_literals;

// Runs bytes through the folding and checks the keys that come out and the count of characters
// dropped for having none. Fold feeds the parts of a text through one FoldState, ends with
// FinishFolding and gathers both results in a Folding. A table pins single cases, and two further
// tests cover sequences cut between calls and all 256 byte values.
struct Folding {
  std::string text;
  std::uint64_t dropped = 0;
};

// The folding of the parts of a text, each handed over in a call of its own.
Folding Fold(const std::vector<std::string>& parts) {
  // One state serves all the parts, since it carries an unfinished UTF-8 sequence from one call to
  // the next.
  model::FoldState state;
  Folding f;
  for (const std::string& part : parts) {
    // A byte can yield more than one key, as \x85 yields "...", so the buffer takes its size from
    // FoldedSize; the NULs past the n keys written are cut off below.
    std::string out(model::FoldedSize(part.size()), '\0');
    const std::size_t n = model::FoldBytes(
        state,
        {reinterpret_cast<const std::uint8_t*>(part.data()), part.size()}, out);
    f.text += out.substr(0, n);
  }
  // A sequence still open after the last part is settled here, so dropped is read after this call:
  // "ab\xE2\x80" ends with 2 dropped.
  std::array<char, model::FinishedSize> tail{};
  f.text += std::string(tail.data(), model::FinishFolding(state, tail));
  f.dropped = state.dropped;
  EXPECT_EQ(state.written, f.text.size());
  return f;
}

struct Case {
  std::string_view what;
  std::string bytes;
  std::string_view keys;
  // Counts characters, not bytes, where a sequence is whole: \xC3\xA9 is 1. A broken sequence is
  // taken byte by byte, so in \xED\xA0\x80 the A0 becomes a space and the other two bytes are
  // dropped.
  std::uint64_t dropped;
};

TEST(KeyFolding, FoldsEachKindOfCharacterAsTheTableSays) {
  const Case cases[] = {
      {"printable ASCII", "Az09 ,.;:!?'\"()[]{}<>~`@#$%^&*-_=+|\\/",
       "Az09 ,.;:!?'\"()[]{}<>~`@#$%^&*-_=+|\\/", 0},
      {"UTF-8 quotes", "\xE2\x80\x9Chi\xE2\x80\x9D \xE2\x80\x98it\xE2\x80\x99s",
       "\"hi\" 'it's", 0},
      {"UTF-8 dashes and ellipsis",
       "a\xE2\x80\x93"
       "b\xE2\x80\x94"
       "c\xE2\x80\xA6",
       "a-b-c...", 0},
      {"UTF-8 low quotes, minus, prime",
       "\xE2\x80\x9E"
       "x\xE2\x88\x92"
       "1\xE2\x80\xB2",
       "\"x-1'", 0},
      {"Windows-1252 quotes", "\x93hi\x94 \x91it\x92s", "\"hi\" 'it's", 0},
      {"Windows-1252 dashes and ellipsis",
       "a\x96"
       "b\x97"
       "c\x85",
       "a-b-c...", 0},
      {"Windows-1252 without a key",
       "a\x80"
       "b\x95"
       "c\x81",
       "abc", 3},
      {"a Latin-1 letter alone", "caf\xE9 au lait", "caf au lait", 1},
      {"a UTF-8 letter is one character", "caf\xC3\xA9 au", "caf au", 1},
      {"no-break spaces",
       "a\xC2\xA0"
       "b\xA0"
       "c\xE2\x80\xAF"
       "d",
       "a b c d", 0},
      {"a guillemet",
       "\xC2\xAB"
       "oui\xC2\xBB",
       "\"oui\"", 0},
      {"tabs and line ends",
       "a\tb\r\nc\nd\re\x0B"
       "f\x0Cg",
       "a b c d e f g", 0},
      {"a run of spaces is one", "a  \t \r\n\r\n b", "a b", 0},
      {"leading spaces", "  \n a", "a", 0},
      {"control bytes",
       "a\x01"
       "b\x1A"
       "c\x1B"
       "d\x7F",
       "abcd", 4},
      {"NUL", "a\0b\0"s, "ab", 2},
      {"a four-byte character",
       "a\xF0\x9F\x98\x80"
       "b",
       "ab", 1},
      {"a cut sequence: each byte its own",
       "a\xE2\x80"
       "b",
       "ab", 2},
      {"a cut sequence before an ellipsis byte", "\xE2\x85", "...", 1},
      {"an overlong form",
       "a\xC0\xAF"
       "b",
       "ab", 2},
      {"a surrogate",
       "a\xED\xA0\x80"
       "b",
       "a b", 2},
      {"past 10FFFFh",
       "a\xF4\x90\x80\x80"
       "b",
       "ab", 4},
      {"a lone continuation byte",
       "a\x99"
       "b",
       "ab", 1},
      {"a sequence left at the end", "ab\xE2\x80", "ab", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Folding f = Fold({c.bytes});
    EXPECT_EQ(f.text, c.keys);
    EXPECT_EQ(f.dropped, c.dropped);
  }
}

// The apostrophe \xE2\x80\x99 arrives over three calls and the ellipsis over two; a state that
// forgot its pending bytes would drop some or read them as Windows-1252.
TEST(KeyFolding, ASequenceSplitBetweenBlocksIsReadWhole) {
  const Folding f = Fold({"it\xE2", "\x80", "\x99s \xE2\x80", "\xA6"});
  EXPECT_EQ(f.text, "it's ...");
  EXPECT_EQ(f.dropped, 0u);
}

TEST(KeyFolding, EveryByteAloneFoldsToKeysOnly) {
  for (int b = 0; b < 256; ++b) {
    // The "x" breaks any sequence that b begins, and as a key itself it keeps the text from being
    // empty.
    const Folding f = Fold({std::string(1, static_cast<char>(b)) + "x"});
    SCOPED_TRACE(b);
    ASSERT_FALSE(f.text.empty());
    for (const char c : f.text) {
      EXPECT_TRUE(model::IsKeyChar(static_cast<std::uint8_t>(c)));
    }
    // The longest result is an ellipsis and the "x", 3 + 1 keys; a dropped byte gives 1 + 1.
    EXPECT_LE(f.text.size() + f.dropped, 4u);
  }
}

}  // namespace
