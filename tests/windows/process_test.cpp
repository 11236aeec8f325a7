// Tests of running another program on Windows: found as DOS found a
// command (".COM", then ".EXE"; the name itself, then along PATH), run to
// its end, or reported as not found; the command interpreter that COMSPEC
// names; and the environment's values.
#include "console/process.hpp"

#include <gtest/gtest.h>
#include <windows.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "environment_cases.hpp"
#include "scratch_dir.hpp"

namespace {

namespace fs = std::filesystem;

// The folder of this test program, where the build put the mark program.
fs::path BuildFolder() {
  std::array<wchar_t, MAX_PATH> self{};
  const DWORD length = ::GetModuleFileNameW(nullptr, self.data(), MAX_PATH);
  return fs::path(std::wstring(self.data(), length)).parent_path();
}

class RunProgram : public testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir.Folder() / "first");
    fs::create_directories(dir.Folder() / "second");
    // A program that leaves a mark in its folder when it runs, and in the
    // folder before it on the path a .COM file of the same name that does
    // not run.
    fs::copy_file(BuildFolder() / "pnt_mark.exe",
                  dir.Folder() / "second" / "mark.exe");
    std::ofstream(dir.Folder() / "first" / "mark.com") << "not a program\r\n";
    path_ = Variable(L"PATH");
    comspec_ = Variable(L"COMSPEC");
    SetPath(L"C:\\no\\such\\folder;;" + (dir.Folder() / "first").wstring() +
            L";" + (dir.Folder() / "second").wstring() + L"\\");
  }
  void TearDown() override {
    (void)::SetEnvironmentVariableW(L"PATH", path_.c_str());
    (void)::SetEnvironmentVariableW(L"COMSPEC", comspec_.c_str());
  }
  static std::wstring Variable(const wchar_t* name) {
    std::array<wchar_t, 32767> value{};
    const DWORD length =
        ::GetEnvironmentVariableW(name, value.data(), value.size());
    return std::wstring(value.data(), length);
  }
  static void SetPath(const std::wstring& path) {
    ASSERT_TRUE(::SetEnvironmentVariableW(L"PATH", path.c_str()));
  }
  bool Ran() {
    const bool ran = fs::exists(dir.Folder() / "second" / "ran");
    fs::remove(dir.Folder() / "second" / "ran");
    return ran;
  }
  const testing_support::ScratchDir dir{"process"};
  std::wstring path_;
  std::wstring comspec_;
};

TEST_F(RunProgram, TriesComThenExeAlongThePath) {
  // mark.COM in the first folder does not start; mark.EXE in the second
  // does.  The name ends at its first blank.
  EXPECT_EQ(console::RunProgram(
                console::GivenName(std::string("mark with words after"))),
            console::RunResult::Ran);
  EXPECT_TRUE(Ran());
  EXPECT_EQ(console::RunProgram(console::GivenName(std::string("MARK"))),
            console::RunResult::Ran);
  EXPECT_TRUE(Ran()) << "names are found without regard to case";
}

TEST_F(RunProgram, ANameWithAPeriodIsTriedAsItIs) {
  EXPECT_EQ(console::RunProgram(console::GivenName(std::string("mark.exe"))),
            console::RunResult::Ran);
  EXPECT_TRUE(Ran());
  EXPECT_EQ(console::RunProgram(console::GivenName(std::string("mark."))),
            console::RunResult::NotFound);
  EXPECT_EQ(console::RunProgram(console::GivenName(std::string("mark.com"))),
            console::RunResult::NotFound);
  EXPECT_FALSE(Ran());
}

TEST_F(RunProgram, ANameWithAFolderIsTriedThereOnly) {
  const std::string inSecond = (dir.Folder() / "second" / "mark").string();
  EXPECT_EQ(console::RunProgram(console::GivenName(inSecond)),
            console::RunResult::Ran);
  EXPECT_TRUE(Ran());
  const std::string inFirst = (dir.Folder() / "first" / "mark").string();
  EXPECT_EQ(console::RunProgram(console::GivenName(inFirst)),
            console::RunResult::NotFound);
  EXPECT_FALSE(Ran());
}

TEST_F(RunProgram, ReportsAProgramThatCannotBeFound) {
  EXPECT_EQ(console::RunProgram(
                console::GivenName(std::string("no-such-program-anywhere"))),
            console::RunResult::NotFound);
  EXPECT_EQ(console::RunProgram(console::GivenName(std::string(""))),
            console::RunResult::NotFound);
  fs::create_directories(dir.Folder() / "second" / "folder.exe");
  EXPECT_EQ(console::RunProgram(console::GivenName(std::string("folder"))),
            console::RunResult::NotFound);
  SetPath(L"");
  EXPECT_EQ(console::RunProgram(console::GivenName(std::string("mark"))),
            console::RunResult::NotFound);
  EXPECT_FALSE(Ran());
}

TEST_F(RunProgram, TheCommandInterpreterIsTheOneComspecNames) {
  const std::wstring mark = (dir.Folder() / "second" / "mark.exe").wstring();
  ASSERT_TRUE(::SetEnvironmentVariableW(L"COMSPEC", mark.c_str()));
  EXPECT_EQ(console::RunCommandInterpreter(), console::RunResult::Ran);
  EXPECT_TRUE(Ran());
}

// The values in UTF-8, as the system keeps them in UTF-16.
TEST(EnvironmentValue, IsTheVariablesValueInUtf8WhileItFits) {
  testing_support::ExpectEnvironmentReadings([](const char* value) {
    std::array<wchar_t, 64> wide{};
    if (value != nullptr) {
      ASSERT_GT(::MultiByteToWideChar(CP_UTF8, 0, value, -1, wide.data(),
                                      static_cast<int>(wide.size())),
                0);
    }
    ASSERT_TRUE(::SetEnvironmentVariableW(
        L"PNT_TEST_VARIABLE", value == nullptr ? nullptr : wide.data()));
  });
}

// A value as long as the system keeps one (32767 UTF-16 units, its NUL
// among them).
TEST(EnvironmentValueSize, IsTheRoomOfTheWholeValueInUtf8) {
  testing_support::ExpectEnvironmentSizes(
      [](const char* value) {
        std::vector<wchar_t> wide(value == nullptr ? 1
                                                   : std::strlen(value) + 1);
        if (value != nullptr) {
          ASSERT_GT(::MultiByteToWideChar(CP_UTF8, 0, value, -1, wide.data(),
                                          static_cast<int>(wide.size())),
                    0);
        }
        ASSERT_TRUE(::SetEnvironmentVariableW(
            L"PNT_TEST_VARIABLE", value == nullptr ? nullptr : wide.data()));
      },
      30000);
}

}  // namespace
