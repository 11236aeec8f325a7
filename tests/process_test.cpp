// Tests of running another program: found as given or along PATH, run to
// its end, or reported as not found.
#include "console/process.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "console/console_io.hpp"

namespace {

namespace fs = std::filesystem;

class RunProgram : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("pnt_process_" + std::to_string(::getpid()));
    fs::create_directories(dir_ / "bin");
    // A program that leaves a mark when it runs.
    const fs::path program = dir_ / "bin" / "mark";
    std::ofstream(program) << "#!/bin/sh\n: > '" << (dir_ / "ran").string()
                           << "'\n";
    fs::permissions(program, fs::perms(0755));
  }
  void TearDown() override { fs::remove_all(dir_); }
  bool Ran() {
    const bool ran = fs::exists(dir_ / "ran");
    fs::remove(dir_ / "ran");
    return ran;
  }
  fs::path dir_;
};

TEST_F(RunProgram, RunsANameAsGivenOrAlongThePath) {
  const std::string path = std::getenv("PATH");
  EXPECT_EQ(console::RunProgram((dir_ / "bin" / "mark").string()),
            console::RunResult::Ran);
  EXPECT_TRUE(Ran());
  ::setenv("PATH", ("/no/such/folder::" + (dir_ / "bin").string()).c_str(), 1);
  EXPECT_EQ(console::RunProgram(std::string("mark with words after")),
            console::RunResult::Ran);
  EXPECT_TRUE(Ran()) << "the name ends at its first blank";
  ::setenv("PATH", path.c_str(), 1);
  // A program that fails still ran.
  EXPECT_EQ(console::RunProgram(std::string("false")), console::RunResult::Ran);
}

TEST_F(RunProgram, ReportsAProgramThatCannotBeFound) {
  EXPECT_EQ(console::RunProgram(std::string("no-such-program-anywhere")),
            console::RunResult::NotFound);
  EXPECT_EQ(console::RunProgram(std::string("/no/such/program")),
            console::RunResult::NotFound);
  EXPECT_EQ(console::RunProgram(std::string("")), console::RunResult::NotFound);
  // Found but not a program: not run.
  const fs::path text = dir_ / "bin" / "text";
  std::ofstream(text) << "not a program\n";
  EXPECT_EQ(console::RunProgram(text.string()), console::RunResult::NotFound);
  EXPECT_FALSE(Ran());
}

}  // namespace
