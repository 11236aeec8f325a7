// Tests of the screen on a pipe: what is written, in order, and nothing
// that only a terminal shows.
#include "console/screen.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "console_pipes.hpp"

namespace {

using namespace std::string_view_literals;
using testing_support::Arrived;
using testing_support::Screen;
using testing_support::Type;

using ScreenOutput = testing_support::ConsoleTest;

// Writes through the console functions and compares the exact bytes that come out of the pipe.
// Screen() returns what was written since its last call, so each check sees only its own output,
// while Arrived() shows what has come through without a flush. In the number cases the width is a
// minimum: 12345 in 3 is not cut, and a minus sign takes up one place, so -5 in 3 gets a single
// blank.
TEST_F(ScreenOutput, WriteNumberRightAlignsInTheWidth) {
  struct Case {
    std::int32_t value;
    std::uint16_t width;
    std::string_view text;
  };
  constexpr Case cases[] = {
      {4, 0, "4"},
      {0, 0, "0"},
      {7, 3, "  7"},
      {12345, 3, "12345"},
      {12345, 5, "12345"},
      {12345, 6, " 12345"},
      {65535, 0, "65535"},
      {-5, 0, "-5"},
      {-5, 3, " -5"},
      {-12, 2, "-12"},
      {std::numeric_limits<std::int32_t>::min(), 0, "-2147483648"},
      {std::numeric_limits<std::int32_t>::max(), 12, "  2147483647"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value << " in " << c.width);
    console::WriteNumber(c.value, c.width);
    EXPECT_EQ(Screen(), c.text);
  }
}

// Off a terminal the screen gets the dialogue's bytes alone.
TEST_F(ScreenOutput, NoSignOfWorkOffATerminal) {
  console::WriteText("a"sv);
  console::ShowWorking();
  // The "a" is still in the buffer here, so ShowWorking must neither write nor flush when off a
  // terminal.
  EXPECT_EQ(Arrived(), "") << "nothing flushed";
  console::ShowWorking();
  console::WriteText("b"sv);
  EXPECT_EQ(Screen(), "ab");
}

TEST_F(ScreenOutput, WriteTextStopsAtTheFirstNulOrTheEndOfTheArray) {
  // This array has no NUL, so only its size can end the text.
  constexpr std::array<char, 5> full = {'a', 'b', 'c', 'd', 'e'};
  console::WriteText(full);
  EXPECT_EQ(Screen(), "abcde");
  constexpr std::array<char, 5> cut = {'a', 'b', '\0', 'd', 'e'};
  console::WriteText(cut);
  EXPECT_EQ(Screen(), "ab");
  console::WriteText(console::Text{});
  EXPECT_EQ(Screen(), "");
  // Shift-JIS bytes go out as they are, in order.
  constexpr std::string_view kana = "\x82\xa0\x83\x41\x81\x5b\xe0\x40\x9f\xfc";
  console::WriteText(kana);
  EXPECT_EQ(Screen(), kana);
}

// The different writers must share one buffer, or their output could change places. A new line
// goes out as CR LF.
TEST_F(ScreenOutput, WritesKeepTheirOrder) {
  console::WriteChar('\t');
  console::WriteText("ab"sv);
  console::WriteNewLine();
  console::WriteNumber(9, 2);
  console::WriteChar('\x07');
  EXPECT_EQ(Screen(), "\tab\r\n 9\x07");
}

// 3000 numbers of width 5 make 15000 bytes, all written before the pipe is read.
TEST_F(ScreenOutput, OutputLongerThanTheBufferArrivesWhole) {
  std::string expected;
  for (int i = 0; i < 3000; ++i) {
    console::WriteNumber(i, 5);
    // The numbers have at most four digits, so the padding length never drops below 1.
    expected +=
        std::string(5 - std::to_string(i).size(), ' ') + std::to_string(i);
  }
  EXPECT_EQ(Screen(), expected);
}

// The fifth decimal is rounded, not dropped: 196.04278 becomes 196.0428. Trailing zeros go, and
// with them a bare point, so 300.0 reads 300.
TEST_F(ScreenOutput, WriteRealShowsAtMostFourDecimals) {
  struct Case {
    double value;
    std::string_view text;
  };
  constexpr Case cases[] = {
      {300.0, "300"}, {0.8064516129, "0.8065"}, {196.04278, "196.0428"},
      {0.0, "0"},     {12.5, "12.5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    console::WriteReal(c.value);
    EXPECT_EQ(Screen(), c.text);
  }
}

}  // namespace
