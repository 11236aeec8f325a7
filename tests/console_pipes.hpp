// Test helper: the console started on two pipes, once per test program.  The
// test types into one and reads the screen from the other.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <string>
#include <string_view>

#include "console/console.hpp"
#include "console/screen.hpp"

namespace testing_support {

struct ConsolePipes {
  int keyboard[2] = {-1, -1};
  int screen[2] = {-1, -1};
};

inline ConsolePipes& StartedConsole() {
  static ConsolePipes pipes = [] {
    ConsolePipes p;
    if (::pipe(p.keyboard) != 0 || ::pipe(p.screen) != 0) std::abort();
    ::fcntl(p.screen[0], F_SETFL, O_NONBLOCK);
    console::StartConsole(p.keyboard[0], p.screen[1],
                          console::Language::Source);
    return p;
  }();
  return pipes;
}

inline void Type(std::string_view keys) {
  ASSERT_EQ(::write(StartedConsole().keyboard[1], keys.data(), keys.size()),
            static_cast<ssize_t>(keys.size()));
}

// What has reached the screen so far, without flushing.
inline std::string Arrived() {
  std::string out;
  std::array<char, 4096> chunk;
  ssize_t n = 0;
  while ((n = ::read(StartedConsole().screen[0], chunk.data(), chunk.size())) >
         0) {
    out.append(chunk.data(), static_cast<std::size_t>(n));
  }
  return out;
}

// Everything written so far.
inline std::string Screen() {
  console::FlushOutput();
  return Arrived();
}

// A test on the console's pipes, which starts with the screen read empty.
class ConsoleTest : public testing::Test {
 protected:
  void SetUp() override { (void)Screen(); }
};

}  // namespace testing_support
