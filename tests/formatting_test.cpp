// Tests of the number and real formats.
#include "console/formatting.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "console/text.hpp"

namespace {

// Checks three ways to write a number as text into a caller's buffer: fixed digits in a given
// base, padded 16-bit numbers, and reals. The two integer formats start from buffers full of '#',
// so a character that was not written, or written where it should not be, shows in the comparison.
// Small wrappers turn the NumberToText and RealToText buffers into strings for the tables of
// cases.
std::string NumberText(std::uint16_t value, std::uint16_t width,
                       bool zeroFill) {
  console::Text buffer{};
  buffer.fill('#');
  console::NumberToText(value, buffer, width, zeroFill);
  // Without a NUL the whole buffer is returned, '#' included, so a missing terminator fails the
  // comparison.
  return std::string(buffer.data(), std::find(buffer.begin(), buffer.end(), 0));
}

TEST(FixedDigits, TheLowestDigitsFillTheRoomFromTheRight) {
  struct Case {
    std::uint64_t value;
    unsigned base;
    char fill;
    std::size_t places;
    std::string_view text;
  };
  // Fill replaces leading zeros only: 1000 in 3 places gives "000" even with spaces, as a 1
  // remains above them, while 0 gives blanks alone.
  constexpr Case cases[] = {
      {5, 10, '0', 3, "005"},
      {5, 10, ' ', 3, "  5"},
      {0, 10, '0', 2, "00"},
      {0, 10, ' ', 2, "  "},
      {1993, 10, '0', 2, "93"},
      {1000, 10, ' ', 3, "000"},
      {0xabcdef12, 16, '0', 6, "cdef12"},
      {0xf, 16, '0', 6, "00000f"},
      {18446744073709551615u, 10, '0', 20, "18446744073709551615"},
      {7, 10, '0', 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value << " base " << c.base);
    // The extra '#' lies just past the span and must survive.
    std::string out(c.places + 1, '#');
    console::FixedDigits(c.value, c.base, c.fill,
                         std::span(out).first(c.places));
    EXPECT_EQ(out, std::string(c.text) + "#");
  }
}

TEST(NumberToText, WidthsAndFills) {
  struct Case {
    std::uint16_t value, width;
    bool zeroFill;
    const char* text;
  };
  const Case cases[] = {
      {85, 3, false, " 85"},   {5, 3, false, "  5"},
      {1234, 3, false, "234"}, {7, 2, true, "07"},
      {0, 2, true, "00"},      {0, 3, false, "   "},
      {1993, 2, true, "93"},   {65535, 15, false, "          65535"},
      {240, 3, false, "240"},  {1000, 3, false, "000"},
      {1000, 3, true, "000"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NumberText(c.value, c.width, c.zeroFill), c.text)
        << c.value << " width " << c.width;
  }
}

TEST(NumberToText, RefusesBadWidthsAndShortBuffers) {
  for (const std::uint16_t width : {std::uint16_t{0}, std::uint16_t{16}}) {
    console::Text buffer{};
    buffer.fill('#');
    console::NumberToText(5, buffer, width, false);
    EXPECT_EQ(buffer[0], '#') << "width " << width;
  }
  // Three digits would fit, but not the NUL after them, so nothing is written.
  std::array<char, 3> small{'#', '#', '#'};
  console::NumberToText(5, small, 3, false);
  EXPECT_EQ(std::string(small.data(), 3), "###");
}

std::string RealText(double x) {
  console::Text buffer{};
  console::RealToText(x, buffer);
  return buffer.data();
}

TEST(RealToText, RoundsUpToFourDecimals) {
  struct Case {
    double x;
    const char* text;
  };
  // 100/7 is 14.285714, and the rest past the fourth decimal lifts it to 14.2858; the tiny
  // 0.000004 still gives 0. Trailing zeros are dropped.
  const Case cases[] = {
      {300.0, "300"},
      {12.5, "12.5"},
      {0.05, "0.05"},
      {10.05, "10.05"},
      {196.04278, "196.0428"},
      {0.28991, "0.29"},
      {1.0 / 3, "0.3334"},
      {100.0 / 7, "14.2858"},
      {0.99999, "1"},
      {-2.5, "-2.5"},
      {0.0, "0"},
      {0.000004, "0"},
      {42949.67295, "42949.673"},
      {42949.67296, "42949.673"},
      {3932100.0, "3932100"},
      {1e9 + 0.25, "1000000000.25"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RealText(c.x), c.text) << c.x;
  }
}

}  // namespace
