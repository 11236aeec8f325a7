// Tests of the Windows console's side: its code pages and modes taken at the
// start and given back at every way out, its key events read as the
// program's keys, and the screen written as CP932 or, where the console
// cannot take 932, as UTF-16.  The test runs with a console as its input.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <io.h>
#include <windows.h>

#include <array>
#include <string>
#include <string_view>

#include "console/terminal.hpp"
#include "console/windows/terminal.hpp"

namespace {

using namespace std::string_view_literals;

constexpr UINT UsCodePage = 437;
constexpr UINT ShiftJisCodePage = 932;
// A mode of the console's input as a command interpreter leaves it.
constexpr DWORD LineMode =
    ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT;
constexpr DWORD PlainOutput = ENABLE_PROCESSED_OUTPUT;

HANDLE OpenConsole(const wchar_t* name) {
  return ::CreateFileW(name, GENERIC_READ | GENERIC_WRITE,
                       FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_EXISTING, 0, nullptr);
}

// The console of the test, set to a known state before each case.
class Console : public testing::Test {
 protected:
  void SetUp() override {
    input_ = OpenConsole(L"CONIN$");
    output_ = OpenConsole(L"CONOUT$");
    ASSERT_NE(input_, INVALID_HANDLE_VALUE) << "the test needs a console";
    ASSERT_NE(output_, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(::SetConsoleCP(UsCodePage));
    ASSERT_TRUE(::SetConsoleOutputCP(UsCodePage));
    ASSERT_TRUE(::SetConsoleMode(input_, LineMode));
    ASSERT_TRUE(::SetConsoleMode(output_, PlainOutput));
    ASSERT_TRUE(::FlushConsoleInputBuffer(input_));
    keyboardFd_ = ::_open_osfhandle(reinterpret_cast<intptr_t>(input_), 0);
    screenFd_ = ::_open_osfhandle(reinterpret_cast<intptr_t>(output_), 0);
  }
  void TearDown() override {
    console::RestoreTerminal();
    console::RefuseCodePage932(false);
    (void)::_close(keyboardFd_);  // closes the handles too
    (void)::_close(screenFd_);
  }
  DWORD InputMode() {
    DWORD mode = 0;
    EXPECT_TRUE(::GetConsoleMode(input_, &mode));
    return mode;
  }
  DWORD OutputMode() {
    DWORD mode = 0;
    EXPECT_TRUE(::GetConsoleMode(output_, &mode));
    return mode;
  }
  void ExpectGivenBack() {
    EXPECT_EQ(::GetConsoleCP(), UsCodePage);
    EXPECT_EQ(::GetConsoleOutputCP(), UsCodePage);
    EXPECT_EQ(InputMode(), LineMode);
    EXPECT_EQ(OutputMode(), PlainOutput);
  }
  void ExpectTaken() {
    EXPECT_EQ(::GetConsoleCP(), ShiftJisCodePage);
    EXPECT_EQ(::GetConsoleOutputCP(), ShiftJisCodePage);
    EXPECT_EQ(InputMode(), ENABLE_PROCESSED_INPUT);
    EXPECT_EQ(OutputMode(), PlainOutput | ENABLE_WRAP_AT_EOL_OUTPUT);
  }
  // Puts key events into the console's input, as typing would.
  void Type(std::initializer_list<KEY_EVENT_RECORD> keys) {
    for (const KEY_EVENT_RECORD& key : keys) {
      INPUT_RECORD record{};
      record.EventType = KEY_EVENT;
      record.Event.KeyEvent = key;
      DWORD written = 0;
      ASSERT_TRUE(::WriteConsoleInputW(input_, &record, 1, &written));
      ASSERT_EQ(written, 1u);
    }
  }
  // Everything ReadKeyboard delivers until the typed keys are used up.
  std::string ReadAll() {
    std::string keys;
    DWORD pending = 0;
    while (::GetNumberOfConsoleInputEvents(input_, &pending) && pending > 0) {
      std::array<char, 128> out{};
      std::size_t count = 0;
      if (console::ReadKeyboard(out, count, 0) !=
          console::KeyboardRead::Typed) {
        break;
      }
      keys.append(out.data(), count);
    }
    return keys;
  }
  // The characters of the console's screen row, as UTF-16.
  std::wstring Row(SHORT row, DWORD length) {
    std::wstring text(length, L' ');
    DWORD read = 0;
    EXPECT_TRUE(::ReadConsoleOutputCharacterW(output_, text.data(), length,
                                              COORD{0, row}, &read));
    text.resize(read);
    return text;
  }
  SHORT CursorRow() {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    EXPECT_TRUE(::GetConsoleScreenBufferInfo(output_, &info));
    return info.dwCursorPosition.Y;
  }
  HANDLE input_ = INVALID_HANDLE_VALUE;
  HANDLE output_ = INVALID_HANDLE_VALUE;
  int keyboardFd_ = -1;
  int screenFd_ = -1;
};

KEY_EVENT_RECORD Key(bool down, WORD virtualKey, WORD scanCode, wchar_t unit,
                     DWORD state = 0, WORD repeat = 1) {
  KEY_EVENT_RECORD key{};
  key.bKeyDown = down;
  key.wRepeatCount = repeat;
  key.wVirtualKeyCode = virtualKey;
  key.wVirtualScanCode = scanCode;
  key.uChar.UnicodeChar = unit;
  key.dwControlKeyState = state;
  return key;
}

TEST_F(Console, TakesBothCodePagesAndTheModesAndGivesThemBack) {
  const console::TerminalSides sides =
      console::StartTerminal(keyboardFd_, screenFd_);
  EXPECT_TRUE(sides.keyboardIsTerminal);
  EXPECT_TRUE(sides.screenIsTerminal);
  EXPECT_FALSE(sides.keysAreSequences);
  EXPECT_EQ(std::string_view(sides.charset.data()), "CP932");
  ExpectTaken();
  console::SuspendTerminal();  // another program runs
  ExpectGivenBack();
  console::ResumeTerminal();
  ExpectTaken();
  console::RestoreTerminal();
  ExpectGivenBack();
  console::RestoreTerminal();  // a second time changes nothing
  ExpectGivenBack();
}

TEST_F(Console, KeyEventsAreReadAsTheProgramsKeys) {
  (void)console::StartTerminal(keyboardFd_, screenFd_);
  Type({
      Key(true, 'A', 0x1E, L'a'),
      Key(false, 'A', 0x1E, L'a'),
      Key(true, VK_SHIFT, 0x2A, 0, SHIFT_PRESSED),
      Key(true, 'Q', 0x10, L'Q', SHIFT_PRESSED),
      Key(true, VK_UP, 0x48, 0, ENHANCED_KEY),
      Key(true, VK_F12, 0x58, 0),
      Key(true, 0, 0, L'あ'),  // from an input method
      Key(true, 0, 0, L'練'),
      Key(true, 0, 0, L'€'),  // CP932 has no euro sign
      Key(true, 0, 0, 0xD83D),
      Key(true, 0, 0, 0xDE00),           // nor an emoji
      Key(true, 'B', 0x30, L'b', 0, 3),  // held: three repeats
      Key(true, VK_RETURN, 0x1C, L'\r'),
  });
  EXPECT_EQ(ReadAll(),
            "aQ\x00\x48\x00\x86\x82\xa0\x97\xfb"
            "bbb\r"sv);
}

TEST_F(Console, OtherEventsAreNoKeys) {
  (void)console::StartTerminal(keyboardFd_, screenFd_);
  INPUT_RECORD focus{};
  focus.EventType = FOCUS_EVENT;
  focus.Event.FocusEvent.bSetFocus = TRUE;
  DWORD written = 0;
  ASSERT_TRUE(::WriteConsoleInputW(input_, &focus, 1, &written));
  Type({Key(true, 'X', 0x2D, L'x')});
  EXPECT_EQ(ReadAll(), "x");
}

TEST_F(Console, NothingTypedTimesOut) {
  (void)console::StartTerminal(keyboardFd_, screenFd_);
  std::array<char, 128> out{};
  std::size_t count = 0;
  EXPECT_EQ(console::ReadKeyboard(out, count, 10),
            console::KeyboardRead::TimedOut);
  EXPECT_EQ(count, 0u);
}

TEST_F(Console, TheScreenShowsCp932AsItIs) {
  (void)console::StartTerminal(keyboardFd_, screenFd_);
  const SHORT row = CursorRow();
  // "あ練" with the second character split between two writes.
  EXPECT_TRUE(console::WriteScreen("\x82\xa0\x97"sv));
  EXPECT_TRUE(console::WriteScreen("\xfb\r\n"sv));
  EXPECT_EQ(Row(row, 2), L"あ練");
}

TEST_F(Console, WhereTheCodePageIsRefusedTheScreenIsWrittenInUtf16) {
  console::RefuseCodePage932(true);
  (void)console::StartTerminal(keyboardFd_, screenFd_);
  EXPECT_EQ(::GetConsoleOutputCP(), UsCodePage);
  const SHORT row = CursorRow();
  EXPECT_TRUE(console::WriteScreen("\x82\xa0\x97"sv));
  EXPECT_TRUE(console::WriteScreen("\xfb\r\n"sv));
  EXPECT_EQ(Row(row, 2), L"あ練");
  console::RestoreTerminal();
  EXPECT_EQ(InputMode(), LineMode);
}

// The test's own handler, registered before the program starts the
// terminal (so it is called after the program's): it keeps the test
// running.
HANDLE eventSeen = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
BOOL WINAPI KeepRunning(DWORD /*event*/) {
  (void)::SetEvent(eventSeen);
  return TRUE;
}
const bool keepRunningFirst = ::SetConsoleCtrlHandler(KeepRunning, TRUE) != 0;

// Every event that ends the program takes the one way of the handler; wine
// generates only Ctrl-C (not Ctrl-Break), so Ctrl-C stands for them all.
TEST_F(Console, CtrlCGivesTheConsoleBackFirst) {
  ASSERT_TRUE(keepRunningFirst);
  for (int time = 1; time <= 2; ++time) {
    SCOPED_TRACE(time);
    (void)console::StartTerminal(keyboardFd_, screenFd_);
    ExpectTaken();
    ASSERT_TRUE(::GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0));
    ASSERT_EQ(::WaitForSingleObject(eventSeen, 10000), WAIT_OBJECT_0);
    ExpectGivenBack();
  }
}

TEST_F(Console, CtrlCWhileAnotherProgramRunsIsLeftToIt) {
  ASSERT_TRUE(keepRunningFirst);
  (void)console::StartTerminal(keyboardFd_, screenFd_);
  console::SuspendTerminal();
  ASSERT_TRUE(::GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0));
  // The program's handler keeps the event: the test's is not reached.
  EXPECT_EQ(::WaitForSingleObject(eventSeen, 500), WAIT_TIMEOUT);
  console::ResumeTerminal();
  ExpectTaken();
}

}  // namespace
