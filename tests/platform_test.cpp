// Tests of the file layer, the clock and program execution.
#include "console/platform.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;
using console::FileHandle;
using console::FileMode;

// Gives each test a directory of its own, made before it and removed after it. The process id in
// the name keeps test programs that run at the same time apart.
class Files : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("pnt_platform_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // Turns off a failure that a test armed and did not reach, or left armed when an assertion
    // ended it early, so that it cannot hit the next test.
    console::FailNthCall(0);
    fs::remove_all(dir_);
  }
  std::string Path(const std::string& name) { return (dir_ / name).string(); }
  // Reads the file past the console layer, so it shows what has really reached the file. A file
  // that cannot be opened gives an empty string, the same as an empty file.
  std::string Contents(const std::string& name) {
    std::ifstream in(dir_ / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  void Write(const std::string& name, const std::string& bytes) {
    // The temporary stream is closed at the end of the statement, so the bytes are in the file
    // before the test goes on.
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }
  fs::path dir_;
};

// OpenFile returns 0 for success. Read needs an existing file, ReadWrite makes a missing one, and
// no mode used here opens a directory or a path whose folders are missing.
TEST_F(Files, OpenModes) {
  FileHandle h = 0;
  EXPECT_NE(console::OpenFile(h, Path("missing"), FileMode::Read), 0);
  EXPECT_NE(console::OpenFile(h, dir_.string(), FileMode::Read), 0);
  EXPECT_NE(console::OpenFile(h, dir_.string(), FileMode::ReadWrite), 0);
  EXPECT_NE(console::OpenFile(h, Path("no/such/dir"), FileMode::Create), 0);

  ASSERT_EQ(console::OpenFile(h, Path("new"), FileMode::ReadWrite), 0);
  console::WriteByte(h, 'a');
  console::CloseFile(h, true);
  EXPECT_EQ(Contents("new"), "a");

  ASSERT_EQ(console::OpenFile(h, Path("new"), FileMode::ReadWrite), 0);
  console::WriteByte(h, 'b');
  console::CloseFile(h, true);
  EXPECT_EQ(Contents("new"), "b") << "read/write mode starts at 0, no truncate";

  Write("long", "abcdef");
  ASSERT_EQ(console::OpenFile(h, Path("long"), FileMode::Create), 0);
  console::CloseFile(h, true);
  EXPECT_EQ(Contents("long"), "") << "create mode empties the file";
}

TEST_F(Files, NameEndsAtFirstBlank) {
  Write("name", "x");
  FileHandle h = 0;
  // Only "name" exists, so opening succeeds only if the rest is cut off. The cut is at the first
  // blank of the whole path, so the temporary directory's path must not hold one either.
  ASSERT_EQ(
      console::OpenFile(h, Path("name") + " trailing words", FileMode::Read),
      0);
  console::CloseFile(h, true);
}

TEST_F(Files, BytesAndWordsReadBackLowByteFirst) {
  FileHandle h = 0;
  ASSERT_EQ(console::OpenFile(h, Path("words"), FileMode::Create), 0);
  console::WriteWord(h, 0x1234);
  console::WriteByte(h, 0xFF);
  console::CloseFile(h, true);
  EXPECT_EQ(Contents("words"), "\x34\x12\xFF");

  ASSERT_EQ(console::OpenFile(h, Path("words"), FileMode::Read), 0);
  EXPECT_EQ(console::FileLength(h), 3u);
  std::uint16_t w = 0;
  console::ReadWord(h, w);
  EXPECT_EQ(w, 0x1234);
  EXPECT_FALSE(console::AtEndOfFile(h));
  std::uint8_t b = 0;
  console::ReadByte(h, b);
  EXPECT_EQ(b, 0xFF);
  EXPECT_TRUE(console::AtEndOfFile(h));
  // Set to something other than the 0xFF just read, so that a read which wrongly stores a byte
  // shows up.
  b = 0x42;
  console::ReadByte(h, b);
  EXPECT_EQ(b, 0x42) << "a read at the end leaves the byte alone";
  // Reading at the end does not count as a failure of the file.
  EXPECT_FALSE(console::FileFailed(h));
  console::CloseFile(h, true);
}

TEST_F(Files, LargeFileThroughTheBuffers) {
  std::string bytes;
  // The pattern repeats every 251 bytes, which does not divide 65536, so a buffer that is skipped
  // or loaded twice changes the text.
  for (int i = 0; i < 300000; ++i) bytes += static_cast<char>(i * 7 % 251);
  Write("big", bytes);
  FileHandle h = 0;
  ASSERT_EQ(console::OpenFile(h, Path("big"), FileMode::Read), 0);
  std::string back;
  while (true) {
    std::uint8_t b = 0;
    console::ReadByte(h, b);
    back += static_cast<char>(b);
    // Tested after the read, so the byte that reaches the end is still added. This works because
    // the file is not empty.
    if (console::AtEndOfFile(h)) break;
  }
  console::CloseFile(h, true);
  EXPECT_EQ(back, bytes);
}

// Runs of bytes of every size around the 64 KiB buffers, written and read
// back in runs; a run that reaches the end comes back short.
TEST_F(Files, RunsOfBytesGoThroughTheBuffers) {
  std::string bytes;
  for (int i = 0; i < 200001; ++i) bytes += static_cast<char>(i * 13 % 253);
  const std::span<const std::uint8_t> all(
      reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  for (const std::size_t run :
       {std::size_t{1}, std::size_t{4096}, std::size_t{65535},
        std::size_t{65536}, std::size_t{65537}, all.size()}) {
    SCOPED_TRACE(run);
    FileHandle h = 0;
    ASSERT_EQ(console::OpenFile(h, Path("runs"), FileMode::Create), 0);
    for (std::size_t at = 0; at < all.size(); at += run) {
      // The last run is cut to what is left: with runs of 65536, three full ones are followed by
      // one of 3393 bytes.
      console::WriteBytes(h, all.subspan(at, std::min(run, all.size() - at)));
    }
    console::CloseFile(h, true);
    EXPECT_EQ(Contents("runs"), bytes);

    ASSERT_EQ(console::OpenFile(h, Path("runs"), FileMode::Read), 0);
    // One run longer than the file: when the length is a multiple of the run, as with runs of 1,
    // the loop needs room for one more read, which returns 0.
    std::string back(bytes.size() + run, '\0');
    const std::span<std::uint8_t> into(
        reinterpret_cast<std::uint8_t*>(back.data()), back.size());
    std::size_t got = 0;
    // n starts as run to enter the loop. The step adds n before the condition is tested, so the
    // short last run is counted too: 3 * 65536 + 3393 = 200001.
    for (std::size_t n = run; n == run; got += n) {
      n = console::ReadBytes(h, into.subspan(got, run));
    }
    EXPECT_EQ(got, bytes.size());
    EXPECT_EQ(back.substr(0, got), bytes);
    EXPECT_TRUE(console::AtEndOfFile(h));
    EXPECT_EQ(console::ReadBytes(h, into.first(1)), 0u);
    console::CloseFile(h, true);
  }
}

TEST_F(Files, ARunWrittenOverReadBytesIsReadBack) {
  Write("mixed", "0123456789");
  FileHandle h = 0;
  ASSERT_EQ(console::OpenFile(h, Path("mixed"), FileMode::ReadWrite), 0);
  std::array<std::uint8_t, 4> head{};
  ASSERT_EQ(console::ReadBytes(h, head), 4u);
  // The read left the position at 4; going back to 3 makes the run overlap a byte already read.
  // Reading from 2 must then give the old '2' followed by the new bytes.
  console::SetPosition(h, 3);
  const std::array<std::uint8_t, 3> run = {'X', 'Y', 'Z'};
  console::WriteBytes(h, run);
  console::SetPosition(h, 2);
  EXPECT_EQ(console::ReadBytes(h, head), 4u);
  EXPECT_EQ(std::string(head.begin(), head.end()), "2XYZ");
  console::CloseFile(h, true);
  EXPECT_EQ(Contents("mixed"), "012XYZ6789");
}

TEST_F(Files, WritesAfterSeekAndReadsSeeThem) {
  Write("mixed", "0123456789");
  FileHandle h = 0;
  ASSERT_EQ(console::OpenFile(h, Path("mixed"), FileMode::ReadWrite), 0);
  std::uint8_t b = 0;
  console::ReadByte(h, b);
  console::SetPosition(h, 8);
  console::WriteByte(h, 'X');
  console::SetPosition(h, 2);
  console::WriteByte(h, 'Y');
  console::SetPosition(h, 8);
  console::ReadByte(h, b);
  EXPECT_EQ(b, 'X');
  // Position 10 is the end of the ten bytes, so this write extends the file, and FileLength must
  // count the new byte before the file is closed.
  console::SetPosition(h, 10);
  console::WriteByte(h, 'Z');
  EXPECT_EQ(console::FileLength(h), 11u);
  console::CloseFile(h, true);
  EXPECT_EQ(Contents("mixed"), "01Y34567X9Z");
}

TEST_F(Files, ReplacementKeepsTheOldFileUntilCommitted) {
  Write("model", "old");
  FileHandle h = 0;
  ASSERT_EQ(console::OpenReplacement(h, Path("model")), 0);
  console::WriteByte(h, 'n');
  EXPECT_EQ(Contents("model"), "old");
  // The commit also finishes with the handle: no CloseFile follows it, whereas a replacement that
  // is given up is closed.
  ASSERT_TRUE(console::CommitReplacement(h));
  EXPECT_EQ(Contents("model"), "n");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), {}), 1)
      << "no temporary file is left behind";

  ASSERT_EQ(console::OpenReplacement(h, Path("model")), 0);
  console::WriteByte(h, 'x');
  console::CloseFile(h, true);
  EXPECT_EQ(Contents("model"), "n") << "closing without commit abandons";
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), {}), 1);
}

TEST_F(Files, ReplacementRefusesWhatCannotBeWritten) {
  FileHandle h = 0;
  EXPECT_NE(console::OpenReplacement(h, dir_.string()), 0);
  EXPECT_NE(console::OpenReplacement(h, Path("no/such/dir/model")), 0);
  // A name ends at its first blank, so this one is empty, as OpenFile sees.
  EXPECT_NE(console::OpenFile(h, std::string(" model"), FileMode::Create), 0);
  EXPECT_NE(console::OpenReplacement(h, std::string(" model")), 0);
  // A device or a pipe is never renamed over.
  EXPECT_NE(console::OpenReplacement(h, std::string("/dev/null")), 0);
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  ASSERT_EQ(::mkfifo(Path("pipe").c_str(), 0600), 0);
  // The pipe has no reader, and opening it just for writing would wait for one, so the refusal
  // must come without such a wait.
  EXPECT_NE(console::OpenReplacement(h, Path("pipe")), 0);
  EXPECT_TRUE(fs::is_fifo(dir_ / "pipe"));
}

TEST_F(Files, ReplacementThroughALinkReplacesTheFileItNames) {
  fs::create_directories(dir_ / "real");
  Write("real/model", "old");
  fs::create_symlink(dir_ / "real" / "model", dir_ / "link");
  FileHandle h = 0;
  ASSERT_EQ(console::OpenReplacement(h, Path("link")), 0);
  console::WriteByte(h, 'n');
  ASSERT_TRUE(console::CommitReplacement(h));
  // The link itself must survive: the new file takes the place of its target, and the target's
  // folder must hold no leftover.
  EXPECT_TRUE(fs::is_symlink(dir_ / "link"));
  EXPECT_EQ(Contents("real/model"), "n");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "real"), {}), 1);
}

// Makes the first call of a save fail, then the second, and so on. Once n is greater than the
// number of calls a save makes, nothing fails, the save succeeds and the loop ends; the limit of
// 100 stops it if that never happens.
TEST_F(Files, EveryFailingCallOfASaveLeavesTheOldFile) {
  const std::string old(100000, 'o');
  Write("model", old);
  for (int n = 1;; ++n) {
    ASSERT_LT(n, 100) << "the save never succeeded";
    console::FailNthCall(n);
    FileHandle h = 0;
    bool saved = false;
    if (console::OpenReplacement(h, Path("model")) == 0) {
      // More than the 64 KiB buffers hold, so some of the failing calls come while bytes are still
      // being written and not just at the commit.
      for (int i = 0; i < 200000; ++i) console::WriteByte(h, 'n');
      saved = console::CommitReplacement(h);
    }
    // Turned off before the checks and before leaving the loop, so that a failure not yet reached
    // cannot hit later calls.
    console::FailNthCall(0);
    if (saved) break;
    EXPECT_EQ(Contents("model"), old) << "failure at call " << n;
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), {}), 1)
        << "failure at call " << n;
  }
  EXPECT_EQ(Contents("model"), std::string(200000, 'n'));
}

TEST_F(Files, AFailedWriteIsRemembered) {
  FileHandle h = 0;
  ASSERT_EQ(console::OpenFile(h, Path("log"), FileMode::Create), 0);
  // Armed after the file is open, so the open does not use up the failure. 70000 bytes overfill a
  // 64 KiB buffer, which forces a write before the close, and the later writes must not clear the
  // error.
  console::FailNthCall(1);
  for (int i = 0; i < 70000; ++i) console::WriteByte(h, 'x');
  EXPECT_TRUE(console::FileFailed(h));
  console::CloseFile(h, true);
}

// The time differs on each run, so only the ranges of the fields can be checked.
TEST(Clock, ReadsLocalTime) {
  console::DateTime dt;
  console::GetDateTime(dt);
  EXPECT_GE(dt.year, 2000);
  EXPECT_GE(dt.month, 1);
  EXPECT_LE(dt.month, 12);
  EXPECT_LE(dt.hour, 23);
  EXPECT_LE(dt.hundredths, 99);
}

TEST(RunProgram, ReportsExitCodesAndMissingPrograms) {
  // Both start at 1, so the zeros expected after the first run must come from RunProgram.
  std::uint16_t error = 1;
  std::uint16_t exitCode = 1;
  console::RunProgram(std::string("true"), std::string(), error, exitCode);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(exitCode, 0);
  // A program that ran and failed is not an error of running it: error is 0 and the exit code is
  // 1. When error is not 0, as for the missing programs below, the exit code is not checked.
  console::RunProgram(std::string("/bin/false"), std::string(), error,
                      exitCode);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(exitCode, 1);
  console::RunProgram(std::string("no-such-program-anywhere"), std::string(),
                      error, exitCode);
  EXPECT_NE(error, 0);
  console::RunProgram(std::string("/no/such/program"), std::string(), error,
                      exitCode);
  EXPECT_NE(error, 0);
}

}  // namespace
