// console/windows/terminal.cpp: the console's modes and code pages, its
// events and the one restore, on a Windows console.
//
// When the keyboard is a console, its input is read as key events, each
// turned into the program's keys (console/windows/key_events): no line
// editing, no echo.  Both code pages of the console are set to 932, so the
// program's CP932 bytes are shown as they are; where 932 cannot be set, the
// text is converted and written as UTF-16.  Ctrl-C keeps its meaning: the
// console's events that end the program (Ctrl-C, Ctrl-Break, the console
// closing) first give the console its modes and code pages back, and so do
// the end of the program and a crash.  Off a console, bytes pass through.
#include "console/terminal.hpp"

#include <io.h>
#include <windows.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdlib>
#include <string_view>

#include "console/charset.hpp"
#include "console/files.hpp"
#include "console/windows/handles.hpp"
#include "console/windows/key_events.hpp"
#include "console/windows/terminal.hpp"
#include "console/windows/wide_names.hpp"

namespace console {

namespace {

constexpr std::string_view ConsoleCharset = "CP932";
// Input that the program reads as events, not lines; Ctrl-C stays a signal.
constexpr DWORD CookedInput = ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT |
                              ENABLE_WINDOW_INPUT | ENABLE_MOUSE_INPUT |
                              ENABLE_VIRTUAL_TERMINAL_INPUT;
// Output where CR, LF, BS, TAB and BEL act, and lines wrap.
constexpr DWORD ProcessedOutput =
    ENABLE_PROCESSED_OUTPUT | ENABLE_WRAP_AT_EOL_OUTPUT;
// Events read at once: each gives at most two keys.
constexpr std::size_t MaxKeysPerEvent = 2;
constexpr std::size_t MaxEventsRead = 64;
// Bytes written to the console in one call; as UTF-16, as many units.
constexpr std::size_t ScreenChunk = 2048;

struct Terminal {
  HANDLE keyboard = INVALID_HANDLE_VALUE;
  HANDLE screen = INVALID_HANDLE_VALUE;
  bool started = false;
  bool keyboardIsConsole = false;
  bool screenIsConsole = false;
  DWORD inputMode = 0;           // ours, while the console is taken
  DWORD outputMode = 0;          // ours
  bool screenShowsCp932 = true;  // else the screen is written in UTF-16
  // A CP932 lead byte written last, waiting for its trail byte.
  char pendingLead = 0;
  bool leadPending = false;
};

Terminal g;

// What the console event handler touches: it runs on a thread of its own.
DWORD savedInputMode = 0;
DWORD savedOutputMode = 0;
UINT savedInputCodePage = 0;
UINT savedOutputCodePage = 0;
volatile LONG taken = 0;      // 1 while the console has the program's modes
volatile LONG suspended = 0;  // 1 while another program runs
bool refuse932 = false;       // test builds: the code pages refuse 932
// The crash filter that was there before, a host's (a debugger's): it still
// has its say after the console is given back.
LPTOP_LEVEL_EXCEPTION_FILTER hostFilter = nullptr;

bool ConsoleSide() { return g.keyboardIsConsole || g.screenIsConsole; }

bool SetCodePages(UINT input, UINT output) {
  if (refuse932 && (input == Cp932CodePage || output == Cp932CodePage)) {
    return false;
  }
  const bool inputSet = ::SetConsoleCP(input) != 0;
  return ::SetConsoleOutputCP(output) != 0 && inputSet;
}

// Gives the console back.  Safe to call twice and from the event thread.
void GiveBack() {
  if (::InterlockedExchange(&taken, 0) == 0) return;
  if (g.keyboardIsConsole) (void)::SetConsoleMode(g.keyboard, savedInputMode);
  if (g.screenIsConsole) (void)::SetConsoleMode(g.screen, savedOutputMode);
  (void)SetCodePages(savedInputCodePage, savedOutputCodePage);
}

// Takes the console: the program's modes, and 932 for both code pages
// where they take it.
void TakeConsole() {
  if (!ConsoleSide()) return;
  if (g.keyboardIsConsole) (void)::SetConsoleMode(g.keyboard, g.inputMode);
  if (g.screenIsConsole) (void)::SetConsoleMode(g.screen, g.outputMode);
  g.screenShowsCp932 = SetCodePages(Cp932CodePage, Cp932CodePage);
  if (!g.screenShowsCp932) {
    (void)SetCodePages(savedInputCodePage, savedOutputCodePage);
  }
  ::InterlockedExchange(&taken, 1);
}

void GiveBackAtExit() { GiveBack(); }

BOOL WINAPI OnConsoleEvent(DWORD event) {
  // While another program runs, Ctrl-C and Ctrl-Break are meant for it, as
  // for any command interpreter waiting for a command.
  if ((event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) && suspended) {
    return TRUE;
  }
  GiveBack();
  RemoveUnfinishedReplacement();
  return FALSE;  // the system's own handling ends the program
}

LONG WINAPI OnCrash(EXCEPTION_POINTERS* exception) {
  GiveBack();
  RemoveUnfinishedReplacement();
  return hostFilter != nullptr ? hostFilter(exception)
                               : EXCEPTION_CONTINUE_SEARCH;
}

// A failed assert aborts: the console is given back first.
void OnAbort(int sig) {
  GiveBack();
  RemoveUnfinishedReplacement();
  (void)std::signal(sig, SIG_DFL);
  (void)std::raise(sig);
}

HANDLE HandleOf(int fd) {
  return reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
}

bool IsConsole(HANDLE h, DWORD& mode) {
  return h != INVALID_HANDLE_VALUE && ::GetConsoleMode(h, &mode) != 0;
}

// The character of a key event in CP932, into event.
void TakeCharacter(wchar_t unit, KeyEvent& event) {
  constexpr wchar_t SurrogatesFirst = 0xD800;
  constexpr wchar_t SurrogatesLast = 0xDFFF;
  event.hasCharacter = unit != 0;
  event.cp932Length = 0;
  if (unit == 0 || (unit >= SurrogatesFirst && unit <= SurrogatesLast)) {
    return;  // none, or half of one beyond CP932's reach
  }
  BOOL lacking = FALSE;
  std::array<char, 2> bytes{};
  const int length = ::WideCharToMultiByte(
      Cp932CodePage, WC_NO_BEST_FIT_CHARS, &unit, 1, bytes.data(),
      static_cast<int>(bytes.size()), nullptr, &lacking);
  if (length <= 0 || lacking) return;
  event.cp932Length = static_cast<std::uint8_t>(length);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    event.cp932[i] = static_cast<std::uint8_t>(bytes[i]);
  }
}

// Reads the console's events into out as the program's keys: a held key's
// repeats as far as out has room.
KeyboardRead ReadConsoleKeys(std::span<char> out, std::size_t& count,
                             int timeoutMs) {
  std::array<INPUT_RECORD, MaxEventsRead> records{};
  const std::size_t wanted =
      std::min(records.size(), out.size() / MaxKeysPerEvent);
  for (;;) {
    if (timeoutMs >= 0 &&
        ::WaitForSingleObject(g.keyboard, static_cast<DWORD>(timeoutMs)) ==
            WAIT_TIMEOUT) {
      return KeyboardRead::TimedOut;
    }
    DWORD read = 0;
    if (!::ReadConsoleInputW(g.keyboard, records.data(),
                             static_cast<DWORD>(wanted), &read) ||
        read == 0) {
      return KeyboardRead::Ended;
    }
    for (const INPUT_RECORD& record : std::span(records).first(read)) {
      if (record.EventType != KEY_EVENT) continue;
      const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
      KeyEvent event{.keyDown = key.bKeyDown != 0,
                     .virtualKey = key.wVirtualKeyCode,
                     .scanCode = key.wVirtualScanCode,
                     .controlState = key.dwControlKeyState};
      TakeCharacter(key.uChar.UnicodeChar, event);
      const DecodedKeys keys = TranslateKeyEvent(event);
      for (WORD repeat = 0; repeat < std::max<WORD>(key.wRepeatCount, 1) &&
                            count + keys.count <= out.size();
           ++repeat) {
        for (std::uint8_t i = 0; i < keys.count; ++i) {
          out[count++] = static_cast<char>(keys.keys[i]);
        }
      }
    }
    if (count > 0) return KeyboardRead::Typed;
  }
}

// How many of bytes end on a whole CP932 character; a lead byte at the end
// waits for its trail byte.  bytes begins on a character.
std::size_t WholeCharacters(std::span<const char> bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    const std::size_t length = Cp932CharacterLength(bytes.subspan(i));
    if (length == 1 && i + 1 == bytes.size() &&
        IsLeadByte(static_cast<std::uint8_t>(bytes[i]))) {
      return i;
    }
    i += length;
  }
  return i;
}

// False when the console took not all of bytes.
bool WriteToConsole(std::span<const char> bytes) {
  while (!bytes.empty()) {
    const std::size_t n = std::min(bytes.size(), ScreenChunk);
    DWORD written = 0;
    if (g.screenShowsCp932) {
      if (!::WriteConsoleA(g.screen, bytes.data(), static_cast<DWORD>(n),
                           &written, nullptr)) {
        return false;
      }
      bytes = bytes.subspan(std::max<std::size_t>(written, 1));
      continue;
    }
    // Chunks end on whole characters, but for a lone lead byte at the very
    // end, which comes out as the conversion makes it.
    const std::size_t whole = WholeCharacters(bytes.first(n));
    const std::size_t chunk = whole > 0 ? whole : n;
    std::array<wchar_t, ScreenChunk> units{};
    const int unitCount = ::MultiByteToWideChar(
        Cp932CodePage, 0, bytes.data(), static_cast<int>(chunk), units.data(),
        static_cast<int>(units.size()));
    if (unitCount > 0 &&
        !::WriteConsoleW(g.screen, units.data(), static_cast<DWORD>(unitCount),
                         &written, nullptr)) {
      return false;
    }
    bytes = bytes.subspan(chunk);
  }
  return true;
}

}  // namespace

TerminalSides StartTerminal(int keyboardFd, int screenFd, ScreenUse use) {
  g.keyboard = HandleOf(keyboardFd);
  g.screen = HandleOf(screenFd);
  g.keyboardIsConsole = IsConsole(g.keyboard, savedInputMode);
  g.screenIsConsole = IsConsole(g.screen, savedOutputMode);
  g.leadPending = false;
  TerminalSides sides;
  sides.keyboardIsTerminal = g.keyboardIsConsole;
  sides.screenIsTerminal = g.screenIsConsole;
  CONSOLE_SCREEN_BUFFER_INFO screen{};
  if (g.screenIsConsole && ::GetConsoleScreenBufferInfo(g.screen, &screen)) {
    sides.screenColumns = static_cast<std::uint16_t>(screen.srWindow.Right -
                                                     screen.srWindow.Left + 1);
  }
  if (ConsoleSide()) {
    std::copy(ConsoleCharset.begin(), ConsoleCharset.end(),
              sides.charset.begin());
    savedInputCodePage = ::GetConsoleCP();
    savedOutputCodePage = ::GetConsoleOutputCP();
  }
  // A pipe has no locale here: a report through one is CP932, as the
  // dialogue is.  Colours would need a mode of the console that the
  // program does not take: the views' shades stand for them.
  sides.screenConverts = sides.screenIsTerminal || use == ScreenUse::Report;
  sides.screenTakesSequences = false;
  sides.screenHasColour = false;
  if (!g.started) {
    (void)std::atexit(GiveBackAtExit);
    (void)::SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
    hostFilter = ::SetUnhandledExceptionFilter(OnCrash);
    (void)std::signal(SIGABRT, OnAbort);
    g.started = true;
  }
  g.inputMode = (savedInputMode & ~CookedInput) | ENABLE_PROCESSED_INPUT;
  g.outputMode = savedOutputMode | ProcessedOutput;
  TakeConsole();
  return sides;
}

void SuspendTerminal() {
  ::InterlockedExchange(&suspended, 1);
  GiveBack();
}

void ResumeTerminal() {
  ::InterlockedExchange(&suspended, 0);
  TakeConsole();
}

void RestoreTerminal() {
  if (g.leadPending) {
    // A lead byte that no trail byte followed: out as it is.
    g.leadPending = false;
    (void)WriteToConsole(std::span<const char>(&g.pendingLead, 1));
  }
  GiveBack();
}

// A Windows console has no job control: the program is never stopped and
// brought back.
Comebacks ComebacksSoFar() { return {}; }

// A view on a Windows console is written straight to it: no pager.
bool StartPager() { return false; }
void EndPager() {}

std::uint16_t ScreenRowsNow() {
  CONSOLE_SCREEN_BUFFER_INFO screen{};
  if (!g.screenIsConsole || !::GetConsoleScreenBufferInfo(g.screen, &screen)) {
    return 0;
  }
  return static_cast<std::uint16_t>(screen.srWindow.Bottom -
                                    screen.srWindow.Top + 1);
}

KeyboardRead ReadKeyboard(std::span<char> out, std::size_t& count,
                          int timeoutMs) {
  count = 0;
  if (g.keyboardIsConsole) return ReadConsoleKeys(out, count, timeoutMs);
  // Off a console, one byte at a time: what the program does not read stays
  // for a program that the shell escape runs.  No wait is ever timed here.
  DWORD read = 0;
  if (out.empty() || !::ReadFile(g.keyboard, out.data(), 1, &read, nullptr) ||
      read == 0) {
    return KeyboardRead::Ended;  // the end of the input, or a broken pipe
  }
  count = 1;
  return KeyboardRead::Typed;
}

bool WriteScreen(std::span<const char> bytes) {
  if (!g.screenIsConsole) return WriteAllTo(g.screen, bytes);
  bool tookAll = true;
  if (g.leadPending && !bytes.empty()) {
    // The character split between two writes goes out whole; a lead byte
    // that no trail byte follows goes out alone.
    const bool trail = IsTrailByte(static_cast<std::uint8_t>(bytes[0]));
    const std::array<char, 2> pair = {g.pendingLead, bytes[0]};
    g.leadPending = false;
    tookAll = WriteToConsole(std::span<const char>(pair).first(trail ? 2 : 1));
    if (trail) bytes = bytes.subspan(1);
  }
  const std::size_t whole = WholeCharacters(bytes);
  tookAll = WriteToConsole(bytes.first(whole)) && tookAll;
  if (whole < bytes.size()) {
    g.pendingLead = bytes[whole];
    g.leadPending = true;
  }
  return tookAll;
}

#ifdef TRAINER_TESTING
void RefuseCodePage932(bool refuse) { refuse932 = refuse; }
#endif

}  // namespace console
