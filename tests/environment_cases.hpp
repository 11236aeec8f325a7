// Test helper: values of an environment variable as the program reads them,
// for the process's tests on every platform.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/process.hpp"

namespace testing_support {

inline constexpr const char* TestVariable = "PNT_TEST_VARIABLE";

struct EnvironmentCase {
  const char* value;  // UTF-8; nullptr: unset
  std::size_t room;   // bytes given to the read, the NUL's among them
  std::string_view read;
};
// A value is read only while it fits the room given: one that does not fit
// is no value at all.
inline constexpr EnvironmentCase EnvironmentCases[] = {
    {"en_US.UTF-8", 64, "en_US.UTF-8"},
    {"en_US.UTF-8", 12, "en_US.UTF-8"},  // exactly, with its NUL
    {"en_US.UTF-8", 11, ""},
    {"\xE6\x97\xA5\xE6\x9C\xAC", 64, "\xE6\x97\xA5\xE6\x9C\xAC"},  // 日本
    {"\xE6\x97\xA5\xE6\x9C\xAC", 6, ""},
    {nullptr, 64, ""},
    {"fr:ja", 0, ""},
};

// Sets TestVariable to each case's value with set (which takes the value,
// or nullptr to unset it), and checks what EnvironmentValue reads: the value
// in the buffer given, NUL-terminated.
template <typename Set>
void ExpectEnvironmentReadings(Set set) {
  for (const EnvironmentCase& c : EnvironmentCases) {
    SCOPED_TRACE(testing::Message()
                 << (c.value != nullptr ? c.value : "(unset)") << ' '
                 << c.room);
    set(c.value);
    std::array<char, 64> out;
    out.fill('#');
    const std::string_view read =
        console::EnvironmentValue(TestVariable, std::span(out).first(c.room));
    EXPECT_EQ(read, c.read);
    if (!read.empty()) {
      EXPECT_EQ(read.data(), out.data());
      EXPECT_EQ(out[read.size()], '\0');
    }
  }
  set(nullptr);
}

// The room that the whole value needs, whatever its length: a value of
// longest bytes too (as long as the system lets one be), read into that
// room.
template <typename Set>
void ExpectEnvironmentSizes(Set set, std::size_t longestSize) {
  const std::string longest(longestSize, 'x');
  struct Case {
    const char* value;
    std::size_t size;
  };
  const Case cases[] = {{nullptr, 0},
                        {"", 0},
                        {"en_US.UTF-8", 12},
                        {"\xE6\x97\xA5\xE6\x9C\xAC", 7},
                        {longest.c_str(), longest.size() + 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    set(c.value);
    const std::size_t size = console::EnvironmentValueSize(TestVariable);
    // An empty value is none, on every platform.
    EXPECT_TRUE(size == c.size || (c.size == 0 && size == 1));
    std::vector<char> out(size);
    EXPECT_EQ(console::EnvironmentValue(TestVariable, out),
              c.value == nullptr ? "" : c.value);
  }
  set(nullptr);
}

}  // namespace testing_support
