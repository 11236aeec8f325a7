// Tests of the console on a terminal: raw mode, key sequences and the
// character set, on a pseudo-terminal whose locale is UTF-8.
#include "console/terminal.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.hpp"
#include "console/keyboard.hpp"
#include "console/line_editor.hpp"
#include "console/screen.hpp"
#include "sample_models.hpp"
#include "shell/practice_commands.hpp"
#include "shell/session.hpp"

namespace {

using namespace std::string_view_literals;

// Generous: only a broken program ever waits this long.
constexpr int ArrivalTimeoutMs = 5000;

struct Pty {
  int master = -1;
  int slave = -1;
  termios original{};
};

// The console runs on the slave side; the test is the terminal on the master
// side.  Started once per process, in a UTF-8 locale.
Pty& ConsolePty() {
  static Pty pty = [] {
    Pty p;
    if (::openpty(&p.master, &p.slave, nullptr, nullptr, nullptr) != 0) {
      std::abort();
    }
    ::tcgetattr(p.slave, &p.original);
    ::setenv("LC_ALL", "C.UTF-8", 1);
    ::setenv("TERM", "xterm", 1);  // a terminal that shows colours
    ::unsetenv("NO_COLOR");
    console::StartConsole(p.slave, p.slave, console::Language::Source);
    return p;
  }();
  return pty;
}

void Type(std::string_view bytes) {
  ASSERT_EQ(::write(ConsolePty().master, bytes.data(), bytes.size()),
            static_cast<ssize_t>(bytes.size()));
}

// Flushes, then reads from the terminal until length bytes have come.
std::string Shown(std::size_t length) {
  console::FlushOutput();
  std::string out;
  pollfd p{.fd = ConsolePty().master, .events = POLLIN, .revents = 0};
  while (out.size() < length && ::poll(&p, 1, ArrivalTimeoutMs) == 1) {
    std::array<char, 4096> chunk;
    const ssize_t n = ::read(ConsolePty().master, chunk.data(), chunk.size());
    if (n <= 0) break;
    out.append(chunk.data(), static_cast<std::size_t>(n));
  }
  return out;
}

// Everything written so far: it has all arrived once it is flushed.
std::string AllShown() {
  console::FlushOutput();
  std::string out;
  pollfd p{.fd = ConsolePty().master, .events = POLLIN, .revents = 0};
  while (::poll(&p, 1, 0) == 1) {
    std::array<char, 4096> chunk;
    const ssize_t n = ::read(ConsolePty().master, chunk.data(), chunk.size());
    if (n <= 0) break;
    out.append(chunk.data(), static_cast<std::size_t>(n));
  }
  return out;
}

std::uint8_t Key() {
  std::uint8_t key = 0;
  EXPECT_EQ(console::ReadKey(key), console::Input::Read);
  return key;
}

std::string ReadKeys(std::size_t count) {
  std::string keys;
  for (std::size_t i = 0; i < count; ++i) {
    keys.push_back(static_cast<char>(Key()));
  }
  return keys;
}

bool SameMode(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag &&
         a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
         std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

class Terminal : public testing::Test {
 protected:
  void SetUp() override { (void)ConsolePty(); }
};

TEST_F(Terminal, KeyboardIsInRawModeWithSignalsKept) {
  termios mode{};
  ASSERT_EQ(::tcgetattr(ConsolePty().slave, &mode), 0);
  EXPECT_EQ(mode.c_lflag & (ECHO | ICANON | IEXTEN), 0u);
  EXPECT_NE(mode.c_lflag & ISIG, 0u);
  EXPECT_EQ(mode.c_iflag & (ICRNL | INLCR | IGNCR | IXON | ISTRIP), 0u);
  EXPECT_EQ(mode.c_oflag & OPOST, 0u);
  EXPECT_EQ(mode.c_cc[VMIN], 1);
  EXPECT_EQ(mode.c_cc[VTIME], 0);
}

TEST_F(Terminal, SuspendGivesTheOldModeBackAndResumeTakesItAgain) {
  termios raw{};
  ASSERT_EQ(::tcgetattr(ConsolePty().slave, &raw), 0);
  console::SuspendTerminal();
  termios given{};
  ASSERT_EQ(::tcgetattr(ConsolePty().slave, &given), 0);
  EXPECT_TRUE(SameMode(given, ConsolePty().original));
  console::ResumeTerminal();
  termios again{};
  ASSERT_EQ(::tcgetattr(ConsolePty().slave, &again), 0);
  EXPECT_TRUE(SameMode(again, raw));
}

TEST_F(Terminal, KeySequencesArriveAsExtendedKeys) {
  Type("\x1b[A");
  EXPECT_EQ(ReadKeys(2), "\0\x48"sv);
  Type("\x1bOP\x1b[24~");
  EXPECT_EQ(ReadKeys(4), "\0\x3b\0\x86"sv);
  // Split over two writes, as a slow line may deliver it.
  Type("\x1b");
  Type("[3~");
  EXPECT_EQ(ReadKeys(2), "\0\x53"sv);
}

TEST_F(Terminal, KeysThatAreBytes) {
  Type("\r");  // Enter reads as CR: no translation to LF
  EXPECT_EQ(Key(), 0x0D);
  Type("\x7f");
  EXPECT_EQ(Key(), 0x08);
  Type("\x1b");  // alone, after a short wait
  EXPECT_EQ(Key(), 0x1B);
  Type("ab\x1b[Zc");  // an unknown sequence leaves no trace
  EXPECT_EQ(ReadKeys(3), "abc");
}

TEST_F(Terminal, TypedCharactersArriveAsCp932) {
  Type("あ");
  EXPECT_EQ(ReadKeys(2), "\x82\xa0");
  Type("ｱ");  // half-width katakana is one byte
  EXPECT_EQ(ReadKeys(1), "\xb1");
  // A character that CP932 lacks is dropped; the rest arrives.
  Type("é€😀a");
  EXPECT_EQ(ReadKeys(1), "a");
  // Bytes that are no UTF-8 at all are dropped too.
  Type("\xff\x80z");
  EXPECT_EQ(ReadKeys(1), "z");
  // A character split over two writes still arrives whole.
  Type("\xe3\x81");
  Type("\x84");
  EXPECT_EQ(ReadKeys(2), "\x82\xa2");
}

TEST_F(Terminal, ScreenShowsCp932InTheLocaleCharacterSet) {
  struct Case {
    std::vector<std::string_view> flushes;  // written, then flushed, in turn
    std::string_view shown;
  };
  const Case cases[] = {
      {{"abc\r\n"}, "abc\r\n"},
      {{"\x82\xa0\x82\xa2\x82\xa4"}, "あいう"},
      {{"x\x82", "\xa0y", "\x93\x5f"}, "xあy点"},  // a lead byte waits
      {{"\xff!"}, "?!"},
      // A character that none of the program's texts use (a typed name).
      {{"\x82\xa0\x8a", "\xbf!"}, "あ漢!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.shown));
    for (const std::string_view part : c.flushes) {
      console::WriteText(part);
      console::FlushOutput();
    }
    EXPECT_EQ(Shown(c.shown.size()), c.shown);
  }
}

TEST_F(Terminal, ReadLineEchoesInTheLocaleAndErasesBothColumns) {
  Type(
      "aあ\x7f\x7f"
      "b\x1b[Dい\r");
  console::Name line;
  ASSERT_EQ(console::ReadLine(line), console::Input::Read);
  EXPECT_EQ(std::string_view(line.shown.data()), "b\x82\xa2");
  EXPECT_EQ(std::string_view(line.system.data()), "bい");
  constexpr std::string_view echo = "aあ\b \b\b \b\b \bbい\r\n";
  EXPECT_EQ(Shown(echo.size()), echo);
}

// The sign of work turns in one column and reaches the screen at once, with
// what was written before it; the next text erases it first, so the screen
// holds what it would hold without it.
TEST_F(Terminal, TheSignOfWorkTurnsInOneColumnAndIsErasedBeforeText) {
  console::WriteText("\x95\x57\x96\x7b\r\n"sv);  // 標本, CR LF
  console::ShowWorking();
  constexpr std::string_view first = "標本\r\n|";
  EXPECT_EQ(Shown(first.size()), first) << "shown without a flush";
  for (const std::string_view turned : {"\b/", "\b-", "\b\\", "\b|"}) {
    console::ShowWorking();
    EXPECT_EQ(Shown(turned.size()), turned);
  }
  console::WriteText("x\r\n"sv);
  constexpr std::string_view erased = "\b \bx\r\n";
  EXPECT_EQ(Shown(erased.size()), erased);
  // Erased once: a second sign starts anew at the next position of the turn.
  console::ShowWorking();
  console::WriteNewLine();
  constexpr std::string_view again = "/\b \b\r\n";
  EXPECT_EQ(Shown(again.size()), again);
}

TEST_F(Terminal, AnOwnNameIsGivenToTheSystemInTheLocaleCharacterSet) {
  struct Case {
    std::string_view cp932;
    std::string_view system;  // "" for none
  };
  constexpr Case cases[] = {
      {"\x82\xa0.txt", "あ.txt"},
      {"\x8a\xbf.txt", "漢.txt"},
      {"pnt.dat", "pnt.dat"},
      // Of a pair that CP932 holds as one, the form CP932 shows.
      {"\x81\x60", "～"},
      // No character at all: no name on this system.
      {"\xff.txt", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.system));
    const console::Name name = console::NameOfText(c.cp932);
    EXPECT_EQ(std::string_view(name.shown.data()), c.cp932);
    EXPECT_EQ(std::string_view(name.system.data()), c.system);
  }
}

// Types keys and reads the name they make.
console::Name TypedLine(std::string_view keys) {
  Type(keys);
  console::Name name;
  EXPECT_EQ(console::ReadLine(name), console::Input::Read);
  (void)AllShown();
  return name;
}

TEST_F(Terminal, ANameTypedGoesToTheSystemAsTyped) {
  // Each pair shares one CP932 character, which converts to the second.
  struct Case {
    std::string_view typed;
    std::string_view cp932;
  };
  constexpr Case cases[] = {
      {"〜", "\x81\x60"}, {"～", "\x81\x60"}, {"−", "\x81\x7c"},
      {"－", "\x81\x7c"}, {"‖", "\x81\x61"},  {"∥", "\x81\x61"},
      {"¢", "\x81\x91"},  {"￠", "\x81\x91"}, {"£", "\x81\x92"},
      {"￡", "\x81\x92"}, {"¬", "\x81\xca"},  {"￢", "\x81\xca"},
      {"—", "\x81\x5c"},  {"―", "\x81\x5c"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed));
    const std::string name = "練習" + std::string(c.typed) + "その1.txt";
    const console::Name typed = TypedLine(name + "\r");
    EXPECT_EQ(std::string_view(typed.shown.data()), "\x97\xfb\x8f\x4b" +
                                                        std::string(c.cp932) +
                                                        "\x82\xbb\x82\xcc"
                                                        "1.txt");
    EXPECT_EQ(std::string_view(typed.system.data()), name);
  }
}

TEST_F(Terminal, TheTypedFormFollowsTheLineAndItsErasing) {
  struct Case {
    std::string_view keys;   // typed, with Enter
    std::string_view shown;  // in CP932
    std::string_view given;  // to the system
    std::string_view file;   // the file it names
  };
  const Case cases[] = {
      // Erased characters leave the typed form with them.
      {"a〜\x7f～\r", "a\x81\x60", "a～", "a～"},
      {"a～\x7f〜\r", "a\x81\x60", "a〜", "a〜"},
      {"ab\x7f\x7f〜\r", "\x81\x60", "〜", "〜"},
      // A file is named by the line's part before a blank.
      {"x〜 y\r", "x\x81\x60 y", "x〜 y", "x〜"},
      {" x〜\r", " x\x81\x60", " x〜", ""},
      // Keys that give no character are in neither form.
      {"é〜\x1b[A\r", "\x81\x60", "〜", "〜"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.keys));
    const console::Name name = TypedLine(c.keys);
    EXPECT_EQ(std::string_view(name.shown.data()), c.shown);
    EXPECT_EQ(std::string_view(name.system.data()), c.given);
    EXPECT_EQ(console::FilePart(name), c.file);
  }
}

TEST_F(Terminal, AWrongKeyInAPracticeRingsTheBellUnlessTheSessionIsQuiet) {
  model::ContextWindow window{};
  const auto m = testing_support::ModelFromSample(
      testing_support::EnglishSample(), window);
  struct Case {
    bool missBell;
    std::string_view eachMiss;  // around the character due, marked
  };
  // Two wrong keys ('#' is in no line), then ESC, which abandons.  Each
  // marks the line's first character at the cursor, in red reverse video,
  // and steps back onto it.
  constexpr Case cases[] = {{true, "\a\x1b[7;31m_\x1b[0m\b"},
                            {false, "\x1b[7;31m_\x1b[0m\b"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.missBell);
    shell::Session s{.model = *m, .window = window};
    s.missBell = c.missBell;
    (void)AllShown();
    Type("##\x1b");
    ASSERT_EQ(shell::RunPractice(s), shell::CommandEnd::BackToMenu);
    const std::string screen = AllShown();
    const std::size_t lineEnd = screen.rfind("^M\r\n");
    ASSERT_NE(lineEnd, std::string::npos) << screen;
    const std::size_t lineStart = screen.rfind("\r\n", lineEnd);
    const char due = screen[lineStart == std::string::npos ? 0 : lineStart + 2];
    std::string miss(c.eachMiss);
    miss[miss.find('_')] = due;
    EXPECT_TRUE(screen.ends_with("^M\r\n" + miss + miss + "\r\n\r\n"))
        << screen;
    EXPECT_EQ(std::count(screen.begin(), screen.end(), '\a'),
              c.missBell ? 2 : 0);
  }
}

}  // namespace
