// Tests of the key decoder: real terminal sequences in, the program's keys out.
#include "console/keys.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace std::string_view_literals;

// Feeds each burst to the decoder byte by byte, with a pause (no byte in
// time) after each one, and returns every key that came out.
std::string DecodeBursts(const std::vector<std::string_view>& bursts) {
  console::KeyDecoder decoder;
  std::string keys;
  const auto append = [&](const console::DecodedKeys& out) {
    for (std::uint8_t i = 0; i < out.count; ++i) {
      keys.push_back(static_cast<char>(out.keys[i]));
    }
  };
  for (const std::string_view burst : bursts) {
    for (const char byte : burst) {
      append(console::DecodeKeyByte(decoder, static_cast<std::uint8_t>(byte)));
    }
    append(console::ExpireKeySequence(decoder));
  }
  return keys;
}

struct Case {
  std::vector<std::string_view> bursts;
  std::string_view keys;
};

void ExpectCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    std::string all;
    for (const std::string_view b : c.bursts) (all += b) += "|";
    SCOPED_TRACE(testing::PrintToString(all));
    EXPECT_EQ(DecodeBursts(c.bursts), c.keys);
  }
}

TEST(KeyDecoder, XtermNormalModeKeys) {
  ExpectCases({
      {{"\x1b[A"}, "\0\x48"sv},   {{"\x1b[B"}, "\0\x50"sv},
      {{"\x1b[C"}, "\0\x4d"sv},   {{"\x1b[D"}, "\0\x4b"sv},
      {{"\x1b[H"}, "\0\x47"sv},   {{"\x1b[F"}, "\0\x4f"sv},
      {{"\x1b[2~"}, "\0\x52"sv},  {{"\x1b[3~"}, "\0\x53"sv},
      {{"\x1b[5~"}, "\0\x49"sv},  {{"\x1b[6~"}, "\0\x51"sv},
      {{"\x1bOP"}, "\0\x3b"sv},   {{"\x1bOQ"}, "\0\x3c"sv},
      {{"\x1bOR"}, "\0\x3d"sv},   {{"\x1bOS"}, "\0\x3e"sv},
      {{"\x1b[15~"}, "\0\x3f"sv}, {{"\x1b[17~"}, "\0\x40"sv},
      {{"\x1b[18~"}, "\0\x41"sv}, {{"\x1b[19~"}, "\0\x42"sv},
      {{"\x1b[20~"}, "\0\x43"sv}, {{"\x1b[21~"}, "\0\x44"sv},
      {{"\x1b[23~"}, "\0\x85"sv}, {{"\x1b[24~"}, "\0\x86"sv},
  });
}

TEST(KeyDecoder, XtermApplicationModeKeys) {
  ExpectCases({
      {{"\x1bOA"}, "\0\x48"sv},
      {{"\x1bOB"}, "\0\x50"sv},
      {{"\x1bOC"}, "\0\x4d"sv},
      {{"\x1bOD"}, "\0\x4b"sv},
      {{"\x1bOH"}, "\0\x47"sv},
      {{"\x1bOF"}, "\0\x4f"sv},
  });
}

TEST(KeyDecoder, Vt220AndLinuxConsoleKeys) {
  ExpectCases({
      // VT220 Find and Select, which the Linux console sends for Home, End.
      {{"\x1b[1~"}, "\0\x47"sv},
      {{"\x1b[4~"}, "\0\x4f"sv},
      // The Linux console's F1 to F5.
      {{"\x1b[[A"}, "\0\x3b"sv},
      {{"\x1b[[B"}, "\0\x3c"sv},
      {{"\x1b[[C"}, "\0\x3d"sv},
      {{"\x1b[[D"}, "\0\x3e"sv},
      {{"\x1b[[E"}, "\0\x3f"sv},
  });
}

// rxvt sends its own forms: Home and End as numbered keys, F1 to F4 as
// ESC [ 11 ~ to ESC [ 14 ~, Shift arrows as ESC [ a to d, Ctrl arrows as
// ESC O a to d, and Shift, Ctrl and Ctrl-Shift numbered keys ending in $, ^
// and @.  Each gives its plain key.
TEST(KeyDecoder, RxvtKeys) {
  ExpectCases({
      {{"\x1b[7~"}, "\0\x47"sv},
      {{"\x1b[8~"}, "\0\x4f"sv},
      {{"\x1b[11~"}, "\0\x3b"sv},
      {{"\x1b[12~"}, "\0\x3c"sv},
      {{"\x1b[13~"}, "\0\x3d"sv},
      {{"\x1b[14~"}, "\0\x3e"sv},
      {{"\x1b[a"}, "\0\x48"sv},
      {{"\x1b[b"}, "\0\x50"sv},
      {{"\x1b[c"}, "\0\x4d"sv},
      {{"\x1b[d"}, "\0\x4b"sv},
      {{"\x1bOa"}, "\0\x48"sv},
      {{"\x1bOb"}, "\0\x50"sv},
      {{"\x1bOc"}, "\0\x4d"sv},
      {{"\x1bOd"}, "\0\x4b"sv},
      {{"\x1b[2$"}, "\0\x52"sv},
      {{"\x1b[3$"}, "\0\x53"sv},
      {{"\x1b[5$"}, "\0\x49"sv},
      {{"\x1b[6$"}, "\0\x51"sv},
      {{"\x1b[7$"}, "\0\x47"sv},
      {{"\x1b[8$"}, "\0\x4f"sv},
      {{"\x1b[2^"}, "\0\x52"sv},
      {{"\x1b[3^"}, "\0\x53"sv},
      {{"\x1b[5^"}, "\0\x49"sv},
      {{"\x1b[6^"}, "\0\x51"sv},
      {{"\x1b[7^"}, "\0\x47"sv},
      {{"\x1b[8^"}, "\0\x4f"sv},
      {{"\x1b[2@"}, "\0\x52"sv},
      {{"\x1b[3@"}, "\0\x53"sv},
      {{"\x1b[7@"}, "\0\x47"sv},
      {{"\x1b[8@"}, "\0\x4f"sv},
      {{"\x1b[11^"}, "\0\x3b"sv},
      {{"\x1b[24$"}, "\0\x86"sv},
      {{"\x1b[24^"}, "\0\x86"sv},
      {{"\x1b[23@"}, "\0\x85"sv},
      // Beyond F12 (rxvt's Shift-F3 and on): no key of the program.
      {{"\x1b[25~"}, ""},
      {{"\x1b[25$"}, ""},
      {{"\x1b[34^"}, ""},
      // A numbered key needs ESC [, also in these forms.
      {{"\x1bO2$"}, ""},
      {{"\x1bO3^"}, ""},
      // A small letter past d names no key.
      {{"\x1b[e"}, ""},
      {{"\x1bOe"}, ""},
  });
}

TEST(KeyDecoder, ModifiedKeysGiveTheirPlainKey) {
  ExpectCases({
      {{"\x1b[1;5C"}, "\0\x4d"sv},
      {{"\x1b[1;2A"}, "\0\x48"sv},
      {{"\x1b[3;5~"}, "\0\x53"sv},
      {{"\x1b[1;2P"}, "\0\x3b"sv},
      {{"\x1b[24;2~"}, "\0\x86"sv},
  });
}

TEST(KeyDecoder, PlainBytesPassAndBackspaceIs08) {
  ExpectCases({
      {{"abc"}, "abc"},
      {{"\r"}, "\r"},
      {{"\n"}, "\n"},
      {{"\x7f"}, "\x08"},
      {{"\x08"}, "\x08"},
      {{"\t\x01\x03"}, "\t\x01\x03"},
      {{"\x82\xa0\x83\x41"}, "\x82\xa0\x83\x41"},  // CP932 bytes untouched
      {{"a\x1b[Bb"},
       "a\0\x50"
       "b"sv},
      {{"\x1b[A\x1b[A"}, "\0\x48\0\x48"sv},
  });
}

TEST(KeyDecoder, LoneEscapeIsTheEscapeKey) {
  ExpectCases({
      {{"\x1b"}, "\x1b"},
      {{"\x1b", "\x1b"}, "\x1b\x1b"},
      {{"\x1b\x1b"}, "\x1b\x1b"},
      {{"\x1b\x1b[A"}, "\x1b\0\x48"sv},
      // ESC and a key typed right after it are two keys.
      {{"\x1bx"}, "\x1bx"},
      {{"\x1b\x7f"}, "\x1b\x08"},
      {{"\x1b\r"}, "\x1b\r"},
      // After a pause the ESC stands alone and what follows is typed text.
      {{"\x1b", "[A"}, "\x1b[A"},
  });
}

TEST(KeyDecoder, UnknownSequencesAreDroppedWhole) {
  ExpectCases({
      {{"\x1b[Z"}, ""},                   // Shift-Tab
      {{"\x1b[E"}, ""},                   // xterm keypad 5
      {{"\x1b[G"}, ""},                   // Linux console keypad 5
      {{"\x1bOM"}, ""},                   // keypad Enter in application mode
      {{"\x1b[99~"}, ""},                 // no such numbered key
      {{"\x1b[16~"}, ""},                 // the gap between F5 and F6
      {{"\x1b[~"}, ""},                   //
      {{"\x1bO~"}, ""},                   // a numbered key needs ESC [
      {{"\x1b[?1;2c"}, ""},               // a terminal's report
      {{"\x1b[27;5;13~"}, ""},            // xterm modifyOtherKeys
      {{"\x1b[[Z"}, ""},                  // beyond the Linux console's F5
      {{"\x1b[200~ab\x1b[201~"}, "ab"},   // bracketed paste markers
      {{"\x1b[123456789A"}, "\0\x48"sv},  // a long number is still one key
      {{"x\x1b[Zy"}, "xy"},
  });
}

TEST(KeyDecoder, UnfinishedSequences) {
  ExpectCases({
      // Cut short by a pause: dropped.
      {{"\x1b["}, ""},
      {{"\x1b[1;5"}, ""},
      {{"\x1bO"}, ""},
      {{"\x1b[["}, ""},
      {{"\x1b[", "A"}, "A"},
      // Cut short by a byte that belongs to no sequence: the byte is a key.
      {{"\x1b[1\r"}, "\r"},
      {{"\x1b[\x7f"}, "\x08"},
      {{"\x1bO\x82\xa0"}, "\x82\xa0"},
      {{"\x1b[[\x01"}, "\x01"},
      {{"\x1b[\x1b[B"}, "\0\x50"sv},
  });
}

TEST(KeyDecoder, AwaitsOnlyInsideASequence) {
  console::KeyDecoder d;
  EXPECT_FALSE(console::AwaitingSequence(d));
  (void)console::DecodeKeyByte(d, 'a');
  EXPECT_FALSE(console::AwaitingSequence(d));
  (void)console::DecodeKeyByte(d, 0x1b);
  EXPECT_TRUE(console::AwaitingSequence(d));
  (void)console::DecodeKeyByte(d, '[');
  EXPECT_TRUE(console::AwaitingSequence(d));
  const console::DecodedKeys up = console::DecodeKeyByte(d, 'A');
  EXPECT_FALSE(console::AwaitingSequence(d));
  ASSERT_EQ(up.count, 2);
  EXPECT_EQ(up.keys[0], 0x00);
  EXPECT_EQ(up.keys[1], 0x48);
  EXPECT_EQ(console::ExpireKeySequence(d).count, 0);
}

}  // namespace
