// Tests of the console on pipes: what is written, keys as bytes, the editor.
#include "console/console_io.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/terminal.hpp"

namespace {

using namespace std::string_view_literals;

// The console runs on two pipes: the test types into one and reads the
// screen from the other.
struct Pipes {
  int keyboard[2] = {-1, -1};
  int screen[2] = {-1, -1};
};

Pipes& ConsolePipes() {
  static Pipes pipes = [] {
    Pipes p;
    if (::pipe(p.keyboard) != 0 || ::pipe(p.screen) != 0) std::abort();
    ::fcntl(p.screen[0], F_SETFL, O_NONBLOCK);
    console::StartConsole(p.keyboard[0], p.screen[1]);
    return p;
  }();
  return pipes;
}

void Type(std::string_view keys) {
  ASSERT_EQ(::write(ConsolePipes().keyboard[1], keys.data(), keys.size()),
            static_cast<ssize_t>(keys.size()));
}

// What has reached the screen so far, without flushing.
std::string Arrived() {
  std::string out;
  std::array<char, 4096> chunk;
  ssize_t n = 0;
  while ((n = ::read(ConsolePipes().screen[0], chunk.data(), chunk.size())) >
         0) {
    out.append(chunk.data(), static_cast<std::size_t>(n));
  }
  return out;
}

// Everything written so far.
std::string Screen() {
  console::FlushOutput();
  return Arrived();
}

// The next key, which must come.
std::uint8_t Key() {
  std::uint8_t key = 0;
  EXPECT_EQ(console::ReadKey(key), console::Input::Read);
  return key;
}

console::Name Line() {
  console::Name name;
  EXPECT_EQ(console::ReadLine(name), console::Input::Read);
  return name;
}

class ConsoleIo : public testing::Test {
 protected:
  void SetUp() override { (void)Screen(); }
};

TEST_F(ConsoleIo, WriteNumberRightAlignsInTheWidth) {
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
TEST_F(ConsoleIo, NoSignOfWorkOffATerminal) {
  console::WriteText("a"sv);
  console::ShowWorking();
  EXPECT_EQ(Arrived(), "") << "nothing flushed";
  console::ShowWorking();
  console::WriteText("b"sv);
  EXPECT_EQ(Screen(), "ab");
}

TEST_F(ConsoleIo, WriteTextStopsAtTheFirstNulOrTheEndOfTheArray) {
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

TEST_F(ConsoleIo, WritesKeepTheirOrder) {
  console::WriteChar('\t');
  console::WriteText("ab"sv);
  console::WriteNewLine();
  console::WriteNumber(9, 2);
  console::WriteChar('\x07');
  EXPECT_EQ(Screen(), "\tab\r\n 9\x07");
}

TEST_F(ConsoleIo, OutputLongerThanTheBufferArrivesWhole) {
  std::string expected;
  for (int i = 0; i < 3000; ++i) {
    console::WriteNumber(i, 5);
    expected +=
        std::string(5 - std::to_string(i).size(), ' ') + std::to_string(i);
  }
  EXPECT_EQ(Screen(), expected);
}

TEST_F(ConsoleIo, ReadKeyShowsWhatWasWrittenFirst) {
  console::WriteText("[prompt]: "sv);
  Type("k");
  EXPECT_EQ(Key(), 'k');
  EXPECT_EQ(Arrived(), "[prompt]: ");
}

TEST_F(ConsoleIo, OffATerminalEveryByteIsAKey) {
  constexpr std::string_view typed = "a\r\x1b[A\x7f\x08\0M\xff\x82\xa0"sv;
  Type(typed);
  for (const char expected : typed) {
    EXPECT_EQ(Key(), static_cast<std::uint8_t>(expected));
  }
  EXPECT_EQ(Screen(), "");
}

TEST_F(ConsoleIo, ReadLineEditsAndEchoes) {
  struct Case {
    std::string typed;
    std::string line;
    std::string echo;
  };
  const std::string full(126, 'x');
  const std::string over = full + "yz";
  const std::string nearlyFull(125, 'x');
  const std::string kanjiAtTheEnd = nearlyFull + "\x82\xa0y";
  const Case cases[] = {
      {"\r", "", "\r\n"},
      {"abc\r", "abc", "abc\r\n"},
      {"ab\bc\r", "ac", "ab\b \bc\r\n"},
      {"\b\ba\r", "a", "a\r\n"},  // nothing to erase
      {"a \r", "a ", "a \r\n"},   // blanks are kept
      {"Pnt.ENG\r", "Pnt.ENG", "Pnt.ENG\r\n"},
      // A double-byte character is erased whole, both its columns.
      {"\x82\xa0\b\r", "", "\x82\xa0\b \b\b \b\r\n"},
      {"x\x82\xa0\by\r", "xy", "x\x82\xa0\b \b\b \by\r\n"},
      {"\x82\x41\x82\b\r", "\x82\x41", "\x82\x41\x82\b \b\r\n"},
      // Control keys and extended keys add nothing.
      {"a\tb\x01\x1b\n\r", "ab", "ab\r\n"},
      {std::string("a\0Mb\0\x48\r"sv), "ab", "ab\r\n"},
      // A full line refuses more with a beep.
      {full + "\r", full, full + "\r\n"},
      {over + "\b\r", full.substr(0, 125), full + "\x07\x07\b \b\r\n"},
      // A double-byte character that does not fit is refused whole.
      {kanjiAtTheEnd + "\r", nearlyFull + "y", nearlyFull + "\x07y\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.typed));
    Type(c.typed);
    const console::Name name = Line();
    EXPECT_EQ(std::string_view(name.shown.data()), c.line);
    // Off a terminal the bytes typed are the characters themselves.
    EXPECT_EQ(std::string_view(name.system.data()), c.line);
    EXPECT_EQ(Screen(), c.echo);
  }
}

// Off a terminal a name of the program's own text is given to the system
// as it is.
TEST_F(ConsoleIo, AnOwnNameIsItsOwnBytesOffATerminal) {
  for (const std::string_view text :
       {"pnt.dat"sv, "\x82\xa0.txt"sv, "\x81\x60"sv, ""sv}) {
    SCOPED_TRACE(testing::PrintToString(text));
    const console::Name name = console::NameOfText(text);
    EXPECT_EQ(std::string_view(name.shown.data()), text);
    EXPECT_EQ(std::string_view(name.system.data()), text);
  }
}

// At the end of input every read says so at once, and the keys read before
// it still come first.
TEST(EndOfInput, EveryReadReportsItAfterTheKeysBeforeIt) {
  EXPECT_EXIT(
      {
        int ended[2];
        if (::pipe(ended) != 0) std::abort();
        if (::write(ended[1], "ab", 2) != 2) std::abort();
        ::close(ended[1]);
        console::StartConsole(ended[0], ConsolePipes().screen[1]);
        std::uint8_t key = 0;
        if (console::ReadKey(key) != console::Input::Read || key != 'a') {
          std::abort();
        }
        console::Name line;
        bool yes = true;
        const bool ended_ =
            console::ReadLine(line) == console::Input::Ended &&
            console::ReadKey(key) == console::Input::Ended &&
            console::ReadYesNo(yes) == console::Input::Ended &&
            console::AskFileName("p"sv, console::NameOfText("d"), line) ==
                console::Input::Ended;
        std::exit(ended_ ? 3 : 4);
      },
      testing::ExitedWithCode(3), "");
}

}  // namespace
