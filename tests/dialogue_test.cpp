// Tests of the dialogue's forms on a pipe: the yes/no question, the file
// name prompt, and every read at the end of input.
#include "console/dialogue.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

#include "console/console.hpp"
#include "console/line_editor.hpp"
#include "console_pipes.hpp"

namespace {

using namespace std::string_view_literals;
using testing_support::Arrived;
using testing_support::Screen;
using testing_support::Type;

using Dialogue = testing_support::ConsoleTest;

// Each key goes into the pipe before the read, since the one thread would otherwise block waiting
// for it. Return and Escape echo only the line end, while the lone byte 0x82, half of a
// double-byte character, is echoed unchanged and counts as no.
TEST_F(Dialogue, OnlyYAnswersYesAndAPrintableKeyIsEchoed) {
  struct Case {
    std::string_view key;
    bool yes;
    std::string_view echo;
  };
  constexpr Case cases[] = {
      {"y", true, "y\r\n"},    {"Y", true, "Y\r\n"},
      {"n", false, "n\r\n"},   {"\r", false, "\r\n"},
      {"\x1b", false, "\r\n"}, {"\x82", false, "\x82\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.key));
    Type(c.key);
    // Starts as the opposite of the expected answer, so a read that leaves it unset fails for yes
    // and no alike.
    bool yes = !c.yes;
    ASSERT_EQ(console::ReadYesNo(yes), console::Input::Read);
    EXPECT_EQ(yes, c.yes);
    // Reading the screen also empties it, so the next case compares its own echo alone.
    EXPECT_EQ(Screen(), c.echo);
  }
}

// Only a bare Return takes the offered name. A single blank is an answer: " \r" gives the name "
// ", and the screen shows two blanks after the colon, the prompt's own and the echoed one.
TEST_F(Dialogue, AnEmptyAnswerTakesTheNameOffered) {
  struct Case {
    std::string_view typed;
    std::string_view name;
    std::string_view screen;
  };
  constexpr Case cases[] = {
      {"\r", "pnt.dat", "file [pnt.dat]: \r\n\r\n"},
      {"my.dat\r", "my.dat", "file [pnt.dat]: my.dat\r\n\r\n"},
      {" \r", " ", "file [pnt.dat]:  \r\n\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.typed));
    Type(c.typed);
    console::Name name;
    ASSERT_EQ(
        console::AskFileName({"file ["}, console::NameOfText("pnt.dat"), name),
        console::Input::Read);
    EXPECT_EQ(std::string_view(name.shown.data()), c.name);
    EXPECT_EQ(std::string_view(name.system.data()), c.name);
    EXPECT_EQ(Screen(), c.screen);
  }
}

// At the end of input every read says so at once, and the keys read before
// it still come first.
TEST(EndOfInput, EveryReadReportsItAfterTheKeysBeforeIt) {
  // The body runs in a child process, so restarting the console on the ended pipe leaves the other
  // tests' console alone. ReadKey takes a; ReadLine then meets b and the end without a Return, and
  // must report Ended, not a line holding b. The later reads must repeat Ended. Exit code 3 means
  // all four did, 4 that one did not.
  EXPECT_EXIT(
      {
        int ended[2];
        if (::pipe(ended) != 0) std::abort();
        if (::write(ended[1], "ab", 2) != 2) std::abort();
        ::close(ended[1]);
        console::StartConsole(ended[0],
                              testing_support::StartedConsole().screen[1],
                              console::Language::Source);
        std::uint8_t key = 0;
        if (console::ReadKey(key) != console::Input::Read || key != 'a') {
          // An abort ends the child by a signal, which ExitedWithCode(3) does not accept.
          std::abort();
        }
        console::Name line;
        bool yes = true;
        const bool ended_ =
            console::ReadLine(line) == console::Input::Ended &&
            console::ReadKey(key) == console::Input::Ended &&
            console::ReadYesNo(yes) == console::Input::Ended &&
            console::AskFileName({"p"}, console::NameOfText("d"), line) ==
                console::Input::Ended;
        std::exit(ended_ ? 3 : 4);
      },
      testing::ExitedWithCode(3), "");
}

}  // namespace
