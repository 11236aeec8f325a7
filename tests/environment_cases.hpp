// Test helper: values of an environment variable as the program reads them,
// for the process's tests on every platform.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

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

}  // namespace testing_support
