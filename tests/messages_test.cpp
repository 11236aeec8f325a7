// Tests of the dialogue texts' CP932 bytes.
#include "console/messages.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

using console::Cp932;

// The bytes of a text as space-separated hex, for readable failures.
std::string Hex(std::string_view bytes) {
  static constexpr char Digits[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : bytes) {
    // Where char is signed, a byte such as 0x82 is negative, and shifting it would index before
    // Digits. As unsigned it splits into 8 and 2 and comes out as "82".
    const auto b = static_cast<unsigned char>(c);
    // The space goes before each byte but the first, so the result has no trailing blank and can
    // equal the literals below exactly.
    if (!out.empty()) out += ' ';
    out += Digits[b >> 4];
    out += Digits[b & 0xF];
  }
  return out;
}

TEST(Messages, KnownTextsHaveTheirCp932Bytes) {
  struct Case {
    console::DialogueText text;
    std::string_view hex;
  };
  // The expected bytes are spelled in ASCII hex, so they do not depend on the encoding this source
  // is compiled with.
  const Case cases[] = {
      {console::msg::ErrorLead, "82 A6 82 E7 81 5B 3A 20 5B"},
      {console::msg::HighScoreLead,
       "81 A5 20 8D A1 93 FA 82 CC 82 CD 82 A2 82 B7 82 B1 82 A0 3A 20"},
      {console::msg::Comments[0],
       "82 C8 82 C9 82 E0 8C BE 82 A4 82 B1 82 C6 82 CD 82 C8 82 A2 21 81 40 "
       "82 94 82 92 82 92 20 35 30 30 20 93 5F 82 F0 82 DF 82 B4 82 B9 82 C1 "
       "21 21"},
      {console::msg::MenuLines[3],
       "27 52 27 3A 20 82 C5 81 5B 82 BD 82 CC 82 E6 82 DD 82 B1 82 DD 81 69 "
       "82 DC 82 E9 82 B1 82 D3 81 6A"},
      {console::msg::ReductionFailed,
       "83 8A 83 66 83 85 81 5B 83 58 92 86 82 C9 83 47 83 89 81 5B 82 AA 94 "
       "AD 90 B6 82 B5 82 DC 82 B5 82 BD 81 42 88 D9 8F ED 8F 49 97 B9"},
      {console::msg::OutOfMemory, "20 4F 75 74 20 6F 66 20 6D 65 6D 6F 72 79"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Hex(c.text.source), c.hex);
  }
}

TEST(Messages, TextsAreNulTerminatedInStorage) {
  const std::string_view text = console::msg::Points.source;
  // The index size() is one past the view, whose length leaves the zero out. A string_view
  // promises no terminator, so the storage behind it must hold one.
  EXPECT_EQ(text.data()[text.size()], '\0');
}

}  // namespace
