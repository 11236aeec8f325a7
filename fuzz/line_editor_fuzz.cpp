// fuzz/line_editor_fuzz.cpp: the line editor on arbitrary keys.
//
// The keys are typed, as bytes through a pipe, with an Enter after them,
// and read back line by line as the program reads every answer: as a name.
// Each line must fit a text, hold only bytes of 20h and above, be the bytes
// the system is given, come in order from the keys typed for it, and be what
// its echo shows once every erase (BS, blank, BS) has taken back what it
// erases.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.hpp"
#include "console/line_editor.hpp"
#include "console/screen.hpp"
#include "console/terminal.hpp"
#include "fuzz/fuzz_check.hpp"

namespace {

constexpr char Enter = '\r';
constexpr char Bell = '\a';
constexpr std::uint8_t FirstPrintable = 0x20;
constexpr std::string_view Erase = "\b \b";
// The keys of one input must fit in the keyboard pipe at once.
constexpr std::size_t MaxKeys = 16 * 1024;

struct Pipes {
  int keyboard = -1;  // the end the keys are typed into
  int screen = -1;    // the end the echo is read from
};

const Pipes& ConsolePipes() {
  static const Pipes pipes = [] {
    int keyboard[2];
    int screen[2];
    if (::pipe(keyboard) != 0 || ::pipe(screen) != 0) std::abort();
    ::fcntl(screen[0], F_SETFL, O_NONBLOCK);
    console::StartConsole(keyboard[0], screen[1], console::Language::Source);
    return Pipes{keyboard[1], screen[0]};
  }();
  return pipes;
}

std::string TakeScreen() {
  console::FlushOutput();
  std::string out;
  std::array<char, 4096> chunk;
  ssize_t n = 0;
  while ((n = ::read(ConsolePipes().screen, chunk.data(), chunk.size())) > 0) {
    out.append(chunk.data(), static_cast<std::size_t>(n));
  }
  return out;
}

// The line that an echo shows: every erase takes back the byte before it,
// and a beep shows nothing.
std::string Shown(std::string_view echo) {
  std::string shown;
  for (std::size_t i = 0; i < echo.size(); ++i) {
    if (echo.substr(i, Erase.size()) == Erase) {
      FUZZ_CHECK(!shown.empty());
      shown.pop_back();
      i += Erase.size() - 1;
    } else if (echo[i] != Bell) {
      shown += echo[i];
    }
  }
  return shown;
}

// True when line is made of bytes of keys, in their order.
bool InOrderFrom(std::string_view line, std::string_view keys) {
  std::size_t k = 0;
  for (const char c : line) {
    k = keys.find(c, k);
    if (k == std::string_view::npos) return false;
    ++k;
  }
  return true;
}

// Where the lines of keys end: at each Enter, but the one that is the scan
// code of a key with no character (the key after a zero byte).
std::vector<std::size_t> LineEnds(std::string_view keys) {
  std::vector<std::size_t> ends;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (keys[i] == 0) {
      ++i;
    } else if (keys[i] == Enter) {
      ends.push_back(i);
    }
  }
  return ends;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  if (size > MaxKeys) return 0;
  // The keys end with an Enter that ends a line, so that nothing typed is
  // left over for the next input.
  std::string keys = std::string(reinterpret_cast<const char*>(data), size);
  keys += Enter;
  const std::vector<std::size_t> ends = LineEnds(keys);
  if (ends.empty() || ends.back() != keys.size() - 1) keys += Enter;
  const Pipes& pipes = ConsolePipes();
  FUZZ_CHECK(::write(pipes.keyboard, keys.data(), keys.size()) ==
             static_cast<ssize_t>(keys.size()));
  std::size_t start = 0;
  for (const std::size_t end : LineEnds(keys)) {
    console::Name name;
    FUZZ_CHECK(console::ReadLine(name) == console::Input::Read);
    const console::Text& line = name.shown;
    const auto nul = std::find(line.begin(), line.end(), '\0');
    FUZZ_CHECK(nul != line.end());
    const std::string_view text(line.data(),
                                static_cast<std::size_t>(nul - line.begin()));
    // Off a terminal every key is the byte typed: the system gets the same.
    FUZZ_CHECK(std::string_view(name.system.data()) == text);
    FUZZ_CHECK(text.size() <= 126);
    for (const char c : text) {
      FUZZ_CHECK(static_cast<std::uint8_t>(c) >= FirstPrintable);
    }
    FUZZ_CHECK(
        InOrderFrom(text, std::string_view(keys).substr(start, end - start)));
    FUZZ_CHECK(Shown(TakeScreen()) == std::string(text) + "\r\n");
    start = end + 1;
  }
  return 0;
}
