// console/terminal.cpp: the terminal's mode, signals and character set.
#include "console/terminal.hpp"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>

namespace console {

namespace {

// Large enough for a whole screen of the menu in one write.
constexpr std::size_t ScreenBufferSize = 4096;

struct Console {
  int keyboardFd = STDIN_FILENO;
  int screenFd = STDOUT_FILENO;
  bool started = false;
  std::array<char, ScreenBufferSize> pending{};  // output not yet written
  std::size_t pendingLength = 0;
};

Console g;

void WriteAll(int fd, const char* bytes, std::size_t length) {
  while (length > 0) {
    const ssize_t written = ::write(fd, bytes, length);
    if (written < 0) {
      if (errno == EINTR) continue;
      return;  // the screen is gone: nothing more can be shown
    }
    bytes += written;
    length -= static_cast<std::size_t>(written);
  }
}

void AtExit() { FlushScreen(); }

}  // namespace

void StartConsole() { StartConsoleOn(STDIN_FILENO, STDOUT_FILENO); }

void StartConsoleOn(int keyboardFd, int screenFd) {
  g.keyboardFd = keyboardFd;
  g.screenFd = screenFd;
  if (!g.started) std::atexit(AtExit);
  g.started = true;
}

void SuspendConsole() { FlushScreen(); }

void ResumeConsole() {}

void EndProgram(int exitCode) {
  FlushScreen();
  std::exit(exitCode);
}

bool NameForSystem(std::span<const char> name, std::span<char> out) {
  const auto end = std::find(name.begin(), name.end(), '\0');
  const auto length = static_cast<std::size_t>(end - name.begin());
  if (length >= out.size()) return false;
  std::copy(name.begin(), end, out.begin());
  out[length] = '\0';
  return true;
}

bool KeyboardIsTerminal() { return false; }

KeyboardRead ReadKeyboard(std::span<char> out, std::size_t& count,
                          int /*timeoutMs*/) {
  count = 0;
  for (;;) {
    const ssize_t got = ::read(g.keyboardFd, out.data(), 1);
    if (got > 0) {
      count = static_cast<std::size_t>(got);
      return KeyboardRead::Typed;
    }
    if (got < 0 && errno == EINTR) continue;
    return KeyboardRead::Ended;
  }
}

void PutOnScreen(std::span<const char> bytes) {
  while (!bytes.empty()) {
    if (g.pendingLength == g.pending.size()) FlushScreen();
    const std::size_t room = g.pending.size() - g.pendingLength;
    const std::size_t n = std::min(room, bytes.size());
    std::copy_n(
        bytes.begin(), n,
        g.pending.begin() + static_cast<std::ptrdiff_t>(g.pendingLength));
    g.pendingLength += n;
    bytes = bytes.subspan(n);
  }
}

void FlushScreen() {
  WriteAll(g.screenFd, g.pending.data(), g.pendingLength);
  g.pendingLength = 0;
}

}  // namespace console
