// Tests of the Windows codec: whole characters across the system's code
// pages, and what it reports at the edges (a character the target lacks, an
// unfinished one, no room).
#include "console/codec.hpp"

#include <gtest/gtest.h>

#include <array>
#include <span>
#include <string>
#include <string_view>

namespace {

using namespace std::string_view_literals;
using console::CodecResult;

struct Outcome {
  CodecResult result;
  std::string out;   // what was written
  std::size_t rest;  // bytes of the input not taken
};

Outcome Convert(const char* to, const char* from, std::string_view in,
                std::size_t room = 64) {
  console::Codec codec;
  EXPECT_TRUE(console::OpenCodec(codec, to, from));
  std::array<char, 64> buffer{};
  std::span<const char> input(in.data(), in.size());
  std::span<char> output = std::span(buffer).first(room);
  const CodecResult result = console::RunCodec(codec, input, output);
  return {result, std::string(buffer.data(), room - output.size()),
          input.size()};
}

TEST(Codec, ConvertsWholeCharacters) {
  struct Case {
    const char* to;
    const char* from;
    std::string_view in;
    std::string_view out;
  };
  const Case cases[] = {
      {"UTF-8", "CP932", "a\x82\xa0\x97\xfb", "a\xe3\x81\x82\xe7\xb7\xb4"},
      {"CP932", "UTF-8", "\xe3\x81\x82!", "\x82\xa0!"},
      {"EUC-JP", "Shift_JIS", "\x82\xa0", "\xa4\xa2"},
      {"CP932", "eucJP", "\xa4\xa2", "\x82\xa0"},
      {"utf8", "sjis", "\xb1", "\xef\xbd\xb1"},  // half-width katakana a
      {"UTF-8", "CP437", "\x82", "\xc3\xa9"},    // e acute
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.to) + " from " + c.from);
    const Outcome run = Convert(c.to, c.from, c.in);
    EXPECT_EQ(run.result, CodecResult::Done);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.rest, 0u);
  }
}

TEST(Codec, StopsAtWhatItCannotTake) {
  // The euro sign is no CP932 character; what came before it is written.
  Outcome run = Convert("CP932", "UTF-8", "a\xe2\x82\xac");
  EXPECT_EQ(run.result, CodecResult::Invalid);
  EXPECT_EQ(run.out, "a");
  EXPECT_EQ(run.rest, 3u);
  // A lead byte at the end waits for the rest of its character.
  run = Convert("UTF-8", "CP932", "a\x82");
  EXPECT_EQ(run.result, CodecResult::Incomplete);
  EXPECT_EQ(run.out, "a");
  EXPECT_EQ(run.rest, 1u);
  run = Convert("CP932", "UTF-8", "\xe3\x81");
  EXPECT_EQ(run.result, CodecResult::Incomplete);
  // No byte that begins no character is taken.
  run = Convert("UTF-8", "CP932", "\x82\x20");
  EXPECT_EQ(run.result, CodecResult::Invalid);
  EXPECT_EQ(run.rest, 2u);
  // Three bytes of UTF-8 do not fit in two.
  run = Convert("UTF-8", "CP932", "\x82\xa0", 2);
  EXPECT_EQ(run.result, CodecResult::NoRoom);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.rest, 2u);
}

TEST(Codec, OpensOnlyWhatTheSystemKnows) {
  console::Codec codec;
  EXPECT_FALSE(console::OpenCodec(codec, "UTF-8", "no-such-charset"));
  EXPECT_EQ(codec.state, nullptr);
  EXPECT_FALSE(console::OpenCodec(codec, "CP99999", "CP932"));
  EXPECT_TRUE(console::OpenCodec(codec, "CP932", "UTF-8"));
  EXPECT_NE(codec.state, nullptr);
  console::CloseCodec(codec);
  EXPECT_EQ(codec.state, nullptr);
}

}  // namespace
