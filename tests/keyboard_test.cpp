// Tests of the keyboard on a pipe: keys as bytes, each with the time of
// its read, and names of the program's own text.
#include "console/keyboard.hpp"

#include <gtest/gtest.h>
#include <time.h>

#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "console/screen.hpp"
#include "console_pipes.hpp"

namespace {

using namespace std::string_view_literals;
using testing_support::Arrived;
using testing_support::Screen;
using testing_support::Type;

// The next key, which must come.
std::uint8_t Key() {
  std::uint8_t key = 0;
  EXPECT_EQ(console::ReadKey(key), console::Input::Read);
  return key;
}

using Keyboard = testing_support::ConsoleTest;

TEST_F(Keyboard, ReadKeyShowsWhatWasWrittenFirst) {
  console::WriteText("[prompt]: "sv);
  Type("k");
  EXPECT_EQ(Key(), 'k');
  EXPECT_EQ(Arrived(), "[prompt]: ");
}

TEST_F(Keyboard, OffATerminalEveryByteIsAKey) {
  constexpr std::string_view typed = "a\r\x1b[A\x7f\x08\0M\xff\x82\xa0"sv;
  Type(typed);
  for (const char expected : typed) {
    EXPECT_EQ(Key(), static_cast<std::uint8_t>(expected));
  }
  EXPECT_EQ(Screen(), "");
}

// Each key comes with the time of the read that brought it: a key typed
// later is later by the time between.
TEST_F(Keyboard, ATimedKeyComesWithTheTimeOfItsRead) {
  constexpr long PauseMs = 30;
  const std::uint64_t before = console::MonotonicMs();
  Type("a");
  console::TimedKey first;
  console::Stop stop;
  ASSERT_EQ(console::ReadTimedKey(first, stop), console::KeyWait::Key);
  const timespec pause{.tv_sec = 0, .tv_nsec = PauseMs * 1000000L};
  ASSERT_EQ(::nanosleep(&pause, nullptr), 0);
  Type("b");
  console::TimedKey second;
  ASSERT_EQ(console::ReadTimedKey(second, stop), console::KeyWait::Key);
  const std::uint64_t after = console::MonotonicMs();
  EXPECT_EQ(first.key, 'a');
  EXPECT_EQ(second.key, 'b');
  EXPECT_GE(first.atMs, before);
  EXPECT_GE(second.atMs, first.atMs + PauseMs);
  EXPECT_LE(second.atMs, after);
  // Off a terminal a key is the byte typed.
  EXPECT_EQ(std::string_view(console::TypedFormOfLastKey().data(),
                             console::TypedFormOfLastKey().size()),
            "b");
}

// Off a terminal a name of the program's own text is given to the system
// as it is.
TEST_F(Keyboard, AnOwnNameIsItsOwnBytesOffATerminal) {
  for (const std::string_view text :
       {"pnt.dat"sv, "\x82\xa0.txt"sv, "\x81\x60"sv, ""sv}) {
    SCOPED_TRACE(testing::PrintToString(text));
    const console::Name name = console::NameOfText(text);
    EXPECT_EQ(std::string_view(name.shown.data()), text);
    EXPECT_EQ(std::string_view(name.system.data()), text);
  }
}

}  // namespace
