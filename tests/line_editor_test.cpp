// Tests of the line editor on a pipe: what a line becomes, and its echo.
#include "console/line_editor.hpp"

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

console::Name Line() {
  console::Name name;
  EXPECT_EQ(console::ReadLine(name), console::Input::Read);
  return name;
}

using LineEditor = testing_support::ConsoleTest;

TEST_F(LineEditor, ReadLineEditsAndEchoes) {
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

}  // namespace
