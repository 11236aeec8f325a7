// Tests of the program's own process: its executable file, its
// environment, its standard streams, and running another program: found as
// given or along PATH, run to its end, or reported as not found.
#include "console/process.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "environment_cases.hpp"
#include "scratch_dir.hpp"

namespace {

namespace fs = std::filesystem;

class RunProgram : public testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir.Folder() / "bin");
    // A program that leaves a mark when it runs.
    const fs::path program = dir.Folder() / "bin" / "mark";
    std::ofstream(program) << "#!/bin/sh\n: > '" << dir.Path("ran") << "'\n";
    fs::permissions(program, fs::perms(0755));
  }
  bool Ran() {
    const bool ran = fs::exists(dir.Path("ran"));
    fs::remove(dir.Path("ran"));
    return ran;
  }
  const testing_support::ScratchDir dir{"process"};
};

TEST_F(RunProgram, RunsANameAsGivenOrAlongThePath) {
  const std::string path = std::getenv("PATH");
  EXPECT_EQ(console::RunProgram(
                console::GivenName((dir.Folder() / "bin" / "mark").string())),
            console::RunResult::Ran);
  EXPECT_TRUE(Ran());
  ::setenv("PATH",
           ("/no/such/folder::" + (dir.Folder() / "bin").string()).c_str(), 1);
  EXPECT_EQ(console::RunProgram(
                console::GivenName(std::string("mark with words after"))),
            console::RunResult::Ran);
  EXPECT_TRUE(Ran()) << "the name ends at its first blank";
  ::setenv("PATH", path.c_str(), 1);
  // A program that fails still ran.
  EXPECT_EQ(console::RunProgram(console::GivenName(std::string("false"))),
            console::RunResult::Ran);
}

TEST_F(RunProgram, ReportsAProgramThatCannotBeFound) {
  EXPECT_EQ(console::RunProgram(
                console::GivenName(std::string("no-such-program-anywhere"))),
            console::RunResult::NotFound);
  EXPECT_EQ(
      console::RunProgram(console::GivenName(std::string("/no/such/program"))),
      console::RunResult::NotFound);
  EXPECT_EQ(console::RunProgram(console::GivenName(std::string(""))),
            console::RunResult::NotFound);
  // Found but not a program: not run.
  const fs::path text = dir.Folder() / "bin" / "text";
  std::ofstream(text) << "not a program\n";
  EXPECT_EQ(console::RunProgram(console::GivenName(text.string())),
            console::RunResult::NotFound);
  EXPECT_FALSE(Ran());
}

TEST(OwnProgramPath, IsTheTestProgramsFileWhenItFits) {
  std::array<char, 4096> path{};
  ASSERT_TRUE(console::OwnProgramPath(path));
  const std::string_view found(path.data());
  EXPECT_TRUE(found.starts_with("/")) << found;
  EXPECT_TRUE(found.ends_with("/process_test")) << found;
  // The file the test was started as (under valgrind /proc/self/exe would
  // name valgrind's own).
  EXPECT_TRUE(fs::equivalent(fs::path(std::string(found)),
                             fs::path(program_invocation_name)));
  // One byte short of the path and its NUL: nothing is written.
  std::array<char, 4096> small{};
  small.fill('#');
  EXPECT_FALSE(
      console::OwnProgramPath(std::span<char>(small).first(found.size())));
  EXPECT_EQ(small[0], '#');
  EXPECT_TRUE(
      console::OwnProgramPath(std::span<char>(small).first(found.size() + 1)));
  EXPECT_EQ(std::string_view(small.data()), found);
}

TEST(EnvironmentValue, IsTheVariablesValueWhileItFits) {
  testing_support::ExpectEnvironmentReadings([](const char* value) {
    ASSERT_EQ(value == nullptr
                  ? ::unsetenv(testing_support::TestVariable)
                  : ::setenv(testing_support::TestVariable, value, 1),
              0);
  });
}

TEST(EnvironmentValueSize, IsTheRoomOfTheWholeValue) {
  testing_support::ExpectEnvironmentSizes(
      [](const char* value) {
        ASSERT_EQ(value == nullptr
                      ? ::unsetenv(testing_support::TestVariable)
                      : ::setenv(testing_support::TestVariable, value, 1),
                  0);
      },
      100000);
}

// Runs write in a child whose standard output is prepared by redirect and
// its standard error is the pipe the result is read from; returns what the
// child wrote on that pipe, then its exit status and WriteToStream's result.
template <typename Redirect>
std::string InChild(Redirect redirect, console::Stream stream,
                    std::string_view text) {
  int errors[2];
  if (::pipe(errors) != 0) std::abort();
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(errors[1], STDERR_FILENO);
    ::close(errors[0]);
    redirect();
    const bool written = console::WriteToStream(stream, text);
    ::_exit(written ? 0 : 1);
  }
  ::close(errors[1]);
  std::string got;
  std::array<char, 65536> chunk;
  for (ssize_t n; (n = ::read(errors[0], chunk.data(), chunk.size())) > 0;) {
    got.append(chunk.data(), static_cast<std::size_t>(n));
  }
  ::close(errors[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return got + "|" + std::to_string(WEXITSTATUS(status));
}

TEST(WriteToStream, WritesAllOfALongTextOrSaysItCouldNot) {
  const std::string text(300000, 'x');  // more than a pipe holds at once
  EXPECT_EQ(InChild([] {}, console::Stream::Error, text), text + "|0");
  EXPECT_EQ(InChild([] {}, console::Stream::Error, ""), "|0");
  // Standard output to a full disk, and closed.
  EXPECT_EQ(InChild(
                [] {
                  const int full = ::open("/dev/full", O_WRONLY);
                  if (full < 0) std::abort();
                  ::dup2(full, STDOUT_FILENO);
                },
                console::Stream::Output, "help\n"),
            "|1");
  EXPECT_EQ(InChild([] { ::close(STDOUT_FILENO); }, console::Stream::Output,
                    "help\n"),
            "|1");
  // A pipe with no reader, the signal ignored as some shells leave it.
  EXPECT_EQ(InChild(
                [] {
                  int pipe[2];
                  if (::pipe(pipe) != 0) std::abort();
                  ::close(pipe[0]);
                  ::dup2(pipe[1], STDOUT_FILENO);
                  std::signal(SIGPIPE, SIG_IGN);
                },
                console::Stream::Output, "help\n"),
            "|1");
}

}  // namespace
