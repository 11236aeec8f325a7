// Tests of the file layer: its modes, its buffers, links, things that are
// not files, and saves that fail part way.
#include "console/files.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "scratch_dir.hpp"

namespace {

namespace fs = std::filesystem;
using console::File;
using console::FileMode;
using console::FileStatus;

class Files : public testing::Test {
 protected:
  void TearDown() override { console::FailNthCall(0); }
  static void Put(File& f, std::string_view bytes) {
    console::WriteBytes(
        f, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                     bytes.size()));
  }
  const testing_support::ScratchDir dir{"files"};
};

// What a log held before an append, and what one line appended leaves.
struct AppendCase {
  std::string before, after;
};
constexpr std::string_view AppendedLine = "a line\r\n";

TEST_F(Files, OpenModes) {
  File f;
  EXPECT_EQ(console::OpenFile(f, console::GivenName(dir.Path("missing")),
                              FileMode::Read),
            FileStatus::NotFound);
  EXPECT_EQ(console::OpenFile(f, console::GivenName(dir.Folder().string()),
                              FileMode::Read),
            FileStatus::Refused);
  EXPECT_EQ(console::OpenFile(f, console::GivenName(dir.Folder().string()),
                              FileMode::Append),
            FileStatus::Refused);
  EXPECT_EQ(console::OpenFile(f, console::GivenName(dir.Path("no/such/dir")),
                              FileMode::Append),
            FileStatus::NotFound);
  EXPECT_FALSE(fs::exists(dir.Folder() / "no"));

  ASSERT_EQ(console::OpenFile(f, console::GivenName(dir.Path("new")),
                              FileMode::Append),
            FileStatus::Ok);
  console::WriteByte(f, 'a');
  EXPECT_EQ(dir.Read("new"), "") << "an append waits for its commit";
  ASSERT_EQ(console::CommitAppend(f), FileStatus::Ok);
  EXPECT_EQ(dir.Read("new"), "a");

  ASSERT_EQ(console::OpenFile(f, console::GivenName(dir.Path("new")),
                              FileMode::Append),
            FileStatus::Ok);
  console::WriteByte(f, 'b');
  ASSERT_EQ(console::CommitAppend(f), FileStatus::Ok);
  EXPECT_EQ(dir.Read("new"), "ab") << "an append adds, and cuts nothing";

  // Closed without its commit, by the destructor or by hand, an append adds
  // nothing.
  {
    File g;
    ASSERT_EQ(console::OpenFile(g, console::GivenName(dir.Path("new")),
                                FileMode::Append),
              FileStatus::Ok);
    console::WriteByte(g, 'c');
  }
  ASSERT_EQ(console::OpenFile(f, console::GivenName(dir.Path("new")),
                              FileMode::Append),
            FileStatus::Ok);
  console::WriteByte(f, 'd');
  console::CloseFile(f);
  EXPECT_EQ(dir.Read("new"), "ab");
  EXPECT_EQ(console::CommitAppend(f), FileStatus::Failed) << "closed already";
}

// The end-of-file mark 1Ah is written over only as the file's last byte.
TEST_F(Files, AnAppendGoesOverAFinalEndOfFileMarkOnly) {
  const AppendCase cases[] = {{"", "N"},
                              {"ab\x1a", "abN"},
                              {"ab", "abN"},
                              {"\x1a"
                               "b",
                               "\x1a"
                               "bN"},
                              {"\x1a", "N"},
                              {"ab\x1a\x1a", "ab\x1aN"}};
  for (const AppendCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.before));
    dir.Write("log", c.before);
    File h;
    ASSERT_EQ(console::OpenFile(h, console::GivenName(dir.Path("log")),
                                FileMode::Append),
              FileStatus::Ok);
    console::WriteByte(h, 'N');
    ASSERT_EQ(console::CommitAppend(h), FileStatus::Ok);
    EXPECT_EQ(dir.Read("log"), c.after);
  }
}

// An append to a file of lines begins a line of its own: after a last line
// without its line end it begins with one, the LF alone after a CR; the
// end-of-file mark is written over as ever, and what comes before it counts.
TEST_F(Files, AnAppendOfLinesBeginsOnALineOfItsOwn) {
  const AppendCase cases[] = {
      {"", "N"},
      {"\x1a", "N"},
      {"old\r\n", "old\r\nN"},
      {"old\n", "old\nN"},
      {"old\r\n\x1a", "old\r\nN"},
      {"cut", "cut\r\nN"},
      {"cut\r", "cut\r\nN"},
      {"cut\x1a", "cut\r\nN"},
      {"cut\r\x1a", "cut\r\nN"},
      {"\r", "\r\nN"},
      {std::string(3, '\0'), std::string(3, '\0') + "\r\nN"},
      {"\x1a\x1a", "\x1a\r\nN"}};
  const std::string block(2 * console::FileBufferSize, 'k');
  for (const AppendCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.before));
    dir.Write("log", c.before);
    File h;
    ASSERT_EQ(console::OpenFile(h, console::GivenName(dir.Path("log")),
                                FileMode::AppendLines),
              FileStatus::Ok);
    console::WriteByte(h, 'N');
    ASSERT_EQ(console::CommitAppend(h), FileStatus::Ok);
    EXPECT_EQ(dir.Read("log"), c.after);
    // A caller's block the same way.
    dir.Write("keys", c.before);
    ASSERT_EQ(console::OpenFile(h, console::GivenName(dir.Path("keys")),
                                FileMode::AppendLines),
              FileStatus::Ok);
    ASSERT_EQ(
        console::CommitAppendBlock(
            h, std::span(reinterpret_cast<const std::uint8_t*>(block.data()),
                         block.size())),
        FileStatus::Ok);
    EXPECT_EQ(dir.Read("keys"), c.after.substr(0, c.after.size() - 1) + block);
  }
}

// Every call of an append of lines after a cut line made to fail in turn:
// the file stays as it was, or has the line end and the whole line.
TEST_F(Files, EveryFailingCallOfAnAppendOfLinesLeavesTheFileAsItWas) {
  const AppendCase cases[] = {{"cut", "cut\r\na line\r\n"},
                              {"cut\x1a", "cut\r\na line\r\n"}};
  for (const AppendCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.before));
    for (int n = 1;; ++n) {
      ASSERT_LT(n, 100) << "the append never went through untouched";
      SCOPED_TRACE(n);
      dir.Write("log", c.before);
      console::FailNthCall(n);
      File h;
      bool added = console::OpenFile(h, console::GivenName(dir.Path("log")),
                                     FileMode::AppendLines) == FileStatus::Ok;
      if (added) {
        Put(h, AppendedLine);
        added = console::CommitAppend(h) == FileStatus::Ok;
      }
      const bool failed = !console::FailurePending();
      console::FailNthCall(0);
      EXPECT_EQ(dir.Read("log"), added ? c.after : c.before);
      if (added && !failed) break;
    }
  }
}

// A caller's block, longer than the file's buffer, goes in as one append,
// over a final end-of-file mark; a file written to as well adds nothing.
TEST_F(Files, ABlockOfAnyLengthIsAppendedWhole) {
  const std::string block(3 * console::FileBufferSize + 7, 'k');
  const std::span<const std::uint8_t> bytes(
      reinterpret_cast<const std::uint8_t*>(block.data()), block.size());
  for (const std::string old : {"", "old\r\n", "old\r\n\x1a"}) {
    SCOPED_TRACE(testing::PrintToString(old));
    dir.Write("keys", old);
    File h;
    ASSERT_EQ(console::OpenFile(h, console::GivenName(dir.Path("keys")),
                                FileMode::Append),
              FileStatus::Ok);
    EXPECT_EQ(console::CommitAppendBlock(h, bytes), FileStatus::Ok);
    EXPECT_EQ(dir.Read("keys"), old.substr(0, old.find('\x1a')) + block);
  }
  dir.Write("keys", "old\r\n");
  File h;
  ASSERT_EQ(console::OpenFile(h, console::GivenName(dir.Path("keys")),
                              FileMode::Append),
            FileStatus::Ok);
  Put(h, AppendedLine);
  EXPECT_EQ(console::CommitAppendBlock(h, bytes), FileStatus::Failed);
  EXPECT_EQ(dir.Read("keys"), "old\r\n");
  EXPECT_EQ(console::CommitAppendBlock(h, bytes), FileStatus::Failed)
      << "closed already";
}

// Every call of an append made to fail in turn: the file stays as it was,
// or has the whole line.  A close that fails after the line is in is not
// reported: what it was to close is written.
TEST_F(Files, EveryFailingCallOfAnAppendLeavesTheFileAsItWas) {
  const AppendCase cases[] = {
      {"old\r\n", "old\r\na line\r\n"},
      {"old\r\n\x1a", "old\r\na line\r\n"},
  };
  for (const AppendCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.before));
    for (int n = 1;; ++n) {
      ASSERT_LT(n, 100) << "the append never went through untouched";
      SCOPED_TRACE(n);
      dir.Write("log", c.before);
      console::FailNthCall(n);
      File h;
      bool added = console::OpenFile(h, console::GivenName(dir.Path("log")),
                                     FileMode::Append) == FileStatus::Ok;
      if (added) {
        Put(h, AppendedLine);
        added = console::CommitAppend(h) == FileStatus::Ok;
      }
      const bool failed = !console::FailurePending();
      console::FailNthCall(0);
      EXPECT_EQ(dir.Read("log"), added ? c.after : c.before);
      if (added && !failed) break;
    }
  }
}

// Past the file-size limit, as on a full disk, a write goes in only in
// part: that part is cut off again.
TEST_F(Files, AnAppendThatDoesNotFitIsCutBack) {
  struct sigaction ignore {};
  struct sigaction before {};
  ignore.sa_handler = SIG_IGN;
  ASSERT_EQ(::sigaction(SIGXFSZ, &ignore, &before), 0);
  rlimit unlimited{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &unlimited), 0);
  for (const std::string old : {"old\r\n", "old\r\n\x1a"}) {
    SCOPED_TRACE(testing::PrintToString(old));
    dir.Write("log", old);
    File h;
    ASSERT_EQ(console::OpenFile(h, console::GivenName(dir.Path("log")),
                                FileMode::Append),
              FileStatus::Ok);
    Put(h, AppendedLine);
    rlimit tight = unlimited;
    tight.rlim_cur = old.size() + 3;  // room for a part of the line
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tight), 0);
    const FileStatus committed = console::CommitAppend(h);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &unlimited), 0);
    EXPECT_EQ(committed, FileStatus::Failed);
    EXPECT_EQ(dir.Read("log"), old);
  }
  ASSERT_EQ(::sigaction(SIGXFSZ, &before, nullptr), 0);
}

// Another program's lock on the file, for writing or only for reading,
// makes an open to append Busy at once; once it is let go, the append goes.
TEST_F(Files, AnAppendIsBusyWhileAnotherProgramHoldsALock) {
  for (const int kind : {F_WRLCK, F_RDLCK}) {
    SCOPED_TRACE(kind == F_WRLCK ? "a write lock" : "a read lock");
    dir.Write("log", "old\r\n");
    std::array<int, 2> held{};
    std::array<int, 2> letGo{};
    ASSERT_EQ(::pipe(held.data()), 0);
    ASSERT_EQ(::pipe(letGo.data()), 0);
    const std::string path = dir.Path("log");
    const pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
      const int fd = ::open(path.c_str(), kind == F_RDLCK ? O_RDONLY : O_RDWR);
      struct flock whole {};
      whole.l_type = static_cast<short>(kind);
      whole.l_whence = SEEK_SET;
      char told = fd >= 0 && ::fcntl(fd, F_SETLK, &whole) == 0 ? 'y' : 'n';
      (void)!::write(held[1], &told, 1);
      (void)!::read(letGo[0], &told, 1);
      ::_exit(0);
    }
    char told = 0;
    ASSERT_EQ(::read(held[0], &told, 1), 1);
    ASSERT_EQ(told, 'y') << "the other program could not take its lock";
    File h;
    EXPECT_EQ(console::OpenFile(h, console::GivenName(dir.Path("log")),
                                FileMode::Append),
              FileStatus::Busy);
    ASSERT_EQ(::write(letGo[1], "x", 1), 1);
    int status = 0;
    ASSERT_EQ(::waitpid(holder, &status, 0), holder);
    for (const int fd : {held[0], held[1], letGo[0], letGo[1]}) ::close(fd);
    ASSERT_EQ(console::OpenFile(h, console::GivenName(dir.Path("log")),
                                FileMode::Append),
              FileStatus::Ok);
    Put(h, AppendedLine);
    ASSERT_EQ(console::CommitAppend(h), FileStatus::Ok);
    EXPECT_EQ(dir.Read("log"), "old\r\na line\r\n");
  }
}

// A file of two names is appended to only in a folder that no other user
// may make names in: elsewhere either name may be another user's hard link.
TEST_F(Files, AFileOfTwoNamesIsAppendedToOnlyInTheUsersOwnFolder) {
  dir.Write("log", "");
  dir.Write("single", "");
  fs::create_hard_link(dir.Folder() / "log", dir.Folder() / "second");
  struct Case {
    fs::perms folder;
    FileStatus twoNames;
  };
  const Case cases[] = {{fs::perms(0755), FileStatus::Ok},
                        {fs::perms(0700), FileStatus::Ok},
                        {fs::perms(0775), FileStatus::Refused},
                        {fs::perms(0757), FileStatus::Refused},
                        {fs::perms(01777), FileStatus::Refused}};
  std::string expected;
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.folder));
    fs::permissions(dir.Folder(), c.folder);
    for (const char* name : {"log", "second"}) {
      File h;
      EXPECT_EQ(console::OpenFile(h, console::GivenName(dir.Path(name)),
                                  FileMode::Append),
                c.twoNames)
          << name;
      if (h.handle == -1) continue;
      Put(h, name);
      ASSERT_EQ(console::CommitAppend(h), FileStatus::Ok);
      expected += name;
    }
    File h;
    EXPECT_EQ(console::OpenFile(h, console::GivenName(dir.Path("single")),
                                FileMode::Append),
              FileStatus::Ok)
        << "a file of one name";
  }
  fs::permissions(dir.Folder(), fs::perms(0755));
  EXPECT_EQ(dir.Read("log"), expected);
  EXPECT_EQ(expected, "logsecondlogsecond");
}

// Once a read has met the end of the file, a read there does not ask the
// system again: a file cut short costs one read, not one per byte wanted.
TEST_F(Files, AReadAtTheEndAsksTheSystemOnce) {
  dir.Write("short", "ab");
  File f;
  ASSERT_EQ(console::OpenFile(f, console::GivenName(dir.Path("short")),
                              FileMode::Read),
            FileStatus::Ok);
  std::array<std::uint8_t, 8> out{};
  EXPECT_EQ(console::ReadBytes(f, out), 2u);
  console::FailNthCall(1);  // the next call of the system fails
  for (int i = 0; i < 1000; ++i) {
    std::uint8_t b = 0x42;
    console::ReadByte(f, b);
    EXPECT_EQ(b, 0x42);
  }
  EXPECT_TRUE(console::FailurePending()) << "a read at the end asked again";
  EXPECT_FALSE(f.failed);
}

TEST_F(Files, NameEndsAtFirstBlank) {
  dir.Write("name", "x");
  File f;
  EXPECT_EQ(console::OpenFile(
                f, console::GivenName(dir.Path("name") + " trailing words"),
                FileMode::Read),
            FileStatus::Ok);
}

TEST_F(Files, BytesReadBackAndAReadAtTheEndChangesNothing) {
  dir.Write("bytes", "\x34\x12\xFF");
  File f;
  ASSERT_EQ(console::OpenFile(f, console::GivenName(dir.Path("bytes")),
                              FileMode::Read),
            FileStatus::Ok);
  EXPECT_EQ(console::FileLength(f), 3u);
  std::array<std::uint8_t, 2> two{};
  EXPECT_EQ(console::ReadBytes(f, two), 2u);
  EXPECT_EQ(two, (std::array<std::uint8_t, 2>{0x34, 0x12}));
  std::uint8_t b = 0;
  console::ReadByte(f, b);
  EXPECT_EQ(b, 0xFF);
  b = 0x42;
  console::ReadByte(f, b);
  EXPECT_EQ(b, 0x42) << "a read at the end leaves the byte alone";
  EXPECT_FALSE(f.failed);
}

TEST_F(Files, LargeFileThroughTheBuffers) {
  std::string bytes;
  for (int i = 0; i < 300000; ++i) bytes += static_cast<char>(i * 7 % 251);
  dir.Write("big", bytes);
  File f;
  ASSERT_EQ(
      console::OpenFile(f, console::GivenName(dir.Path("big")), FileMode::Read),
      FileStatus::Ok);
  std::string back;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    std::uint8_t b = 0;
    console::ReadByte(f, b);
    back += static_cast<char>(b);
  }
  EXPECT_EQ(back, bytes);
  std::uint8_t more = 0;
  EXPECT_EQ(console::ReadBytes(f, std::span(&more, 1)), 0u);
}

// Runs of bytes of every size around the 4 KiB buffer, written and read
// back in runs; a run that reaches the end comes back short.
TEST_F(Files, RunsOfBytesGoThroughTheBuffers) {
  std::string bytes;
  for (int i = 0; i < 200001; ++i) bytes += static_cast<char>(i * 13 % 253);
  const std::span<const std::uint8_t> all(
      reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  for (const std::size_t run :
       {std::size_t{1}, std::size_t{4095}, std::size_t{4096}, std::size_t{4097},
        std::size_t{65536}, all.size()}) {
    SCOPED_TRACE(run);
    fs::remove(dir.Folder() / "runs");
    File h;
    ASSERT_EQ(console::OpenReplacement(h, console::GivenName(dir.Path("runs"))),
              FileStatus::Ok);
    for (std::size_t at = 0; at < all.size(); at += run) {
      console::WriteBytes(h, all.subspan(at, std::min(run, all.size() - at)));
    }
    ASSERT_EQ(console::CommitReplacement(h), FileStatus::Ok);
    EXPECT_EQ(dir.Read("runs"), bytes);

    ASSERT_EQ(console::OpenFile(h, console::GivenName(dir.Path("runs")),
                                FileMode::Read),
              FileStatus::Ok);
    std::string back(bytes.size() + run, '\0');
    const std::span<std::uint8_t> into(
        reinterpret_cast<std::uint8_t*>(back.data()), back.size());
    std::size_t got = 0;
    for (std::size_t n = run; n == run; got += n) {
      n = console::ReadBytes(h, into.subspan(got, run));
    }
    EXPECT_EQ(got, bytes.size());
    EXPECT_EQ(back.substr(0, got), bytes);
    EXPECT_EQ(console::ReadBytes(h, into.first(1)), 0u);
  }
}

TEST_F(Files, ReplacementKeepsTheOldFileUntilCommitted) {
  dir.Write("model", "old");
  File h;
  ASSERT_EQ(console::OpenReplacement(h, console::GivenName(dir.Path("model"))),
            FileStatus::Ok);
  console::WriteByte(h, 'n');
  EXPECT_EQ(dir.Read("model"), "old");
  ASSERT_EQ(console::CommitReplacement(h), FileStatus::Ok);
  EXPECT_EQ(dir.Read("model"), "n");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.Folder()), {}), 1)
      << "no temporary file is left behind";

  ASSERT_EQ(console::OpenReplacement(h, console::GivenName(dir.Path("model"))),
            FileStatus::Ok);
  console::WriteByte(h, 'x');
  console::CloseFile(h);
  EXPECT_EQ(dir.Read("model"), "n") << "closing without commit abandons";
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.Folder()), {}), 1);

  // A new name is made as any new file is.
  ASSERT_EQ(console::OpenReplacement(h, console::GivenName(dir.Path("fresh"))),
            FileStatus::Ok);
  console::WriteByte(h, 'f');
  ASSERT_EQ(console::CommitReplacement(h), FileStatus::Ok);
  EXPECT_EQ(dir.Read("fresh"), "f");
}

TEST_F(Files, ReplacementKeepsThePermissionsOfTheOldFile) {
  for (const fs::perms perms :
       {fs::perms(0644), fs::perms(0600), fs::perms(0640), fs::perms(0755)}) {
    SCOPED_TRACE(static_cast<int>(perms));
    dir.Write("model", "old");
    fs::permissions(dir.Folder() / "model", perms);
    File h;
    ASSERT_EQ(
        console::OpenReplacement(h, console::GivenName(dir.Path("model"))),
        FileStatus::Ok);
    console::WriteByte(h, 'n');
    ASSERT_EQ(console::CommitReplacement(h), FileStatus::Ok);
    EXPECT_EQ(fs::status(dir.Folder() / "model").permissions() & fs::perms::all,
              perms);
  }
}

TEST_F(Files, ReplacementRefusesWhatCannotBeWritten) {
  File h;
  EXPECT_EQ(
      console::OpenReplacement(h, console::GivenName(dir.Folder().string())),
      FileStatus::Refused);
  EXPECT_EQ(console::OpenReplacement(
                h, console::GivenName(dir.Path("no/such/dir/model"))),
            FileStatus::NotFound);
  // A name ends at its first blank, so this one is empty.
  EXPECT_EQ(console::OpenFile(h, console::GivenName(std::string(" model")),
                              FileMode::Append),
            FileStatus::NotFound);
  EXPECT_EQ(
      console::OpenReplacement(h, console::GivenName(std::string(" model"))),
      FileStatus::NotFound);
  // A device or a pipe is never renamed over.
  EXPECT_EQ(
      console::OpenReplacement(h, console::GivenName(std::string("/dev/null"))),
      FileStatus::Refused);
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  ASSERT_EQ(::mkfifo(dir.Path("pipe").c_str(), 0600), 0);
  EXPECT_EQ(console::OpenReplacement(h, console::GivenName(dir.Path("pipe"))),
            FileStatus::Refused);
  EXPECT_TRUE(fs::is_fifo(dir.Folder() / "pipe"));
}

// A FIFO, a folder or a device is looked at and refused, never waited on:
// with no writer, an open of a FIFO for reading would wait for ever.
TEST_F(Files, WhatIsNotAFileIsRefusedWithoutWaiting) {
  ASSERT_EQ(::mkfifo(dir.Path("fifo").c_str(), 0600), 0);
  File f;
  for (const FileMode mode : {FileMode::Read, FileMode::Append}) {
    EXPECT_EQ(console::OpenFile(f, console::GivenName(dir.Path("fifo")), mode),
              FileStatus::Refused);
    EXPECT_EQ(console::OpenFile(f, console::GivenName(std::string("/dev/zero")),
                                mode),
              FileStatus::Refused);
  }
  EXPECT_TRUE(console::FileExists(console::GivenName(dir.Path("fifo"))));
  EXPECT_FALSE(console::FileExists(console::GivenName(dir.Folder().string())))
      << "a folder is no file";
  EXPECT_FALSE(console::FileExists(console::GivenName(dir.Path("missing"))));
}

TEST_F(Files, ReplacementThroughALinkReplacesTheFileItNames) {
  fs::create_directories(dir.Folder() / "real");
  dir.Write("real/model", "old");
  fs::create_symlink(dir.Folder() / "real" / "model", dir.Folder() / "link");
  // A relative link, and one to that link.
  fs::create_symlink("real/model", dir.Folder() / "relative");
  fs::create_symlink("relative", dir.Folder() / "chain");
  for (const char* name : {"link", "relative", "chain"}) {
    SCOPED_TRACE(name);
    File h;
    ASSERT_EQ(console::OpenReplacement(h, console::GivenName(dir.Path(name))),
              FileStatus::Ok);
    console::WriteBytes(h,
                        std::span(reinterpret_cast<const std::uint8_t*>(name),
                                  std::string_view(name).size()));
    ASSERT_EQ(console::CommitReplacement(h), FileStatus::Ok);
    EXPECT_TRUE(fs::is_symlink(dir.Folder() / name));
    EXPECT_EQ(dir.Read("real/model"), name);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Folder() / "real"), {}),
              1);
  }
}

// A link that leads nowhere names no file to make, for a save or a log.
TEST_F(Files, NothingIsCreatedThroughALinkThatLeadsNowhere) {
  fs::create_symlink(dir.Folder() / "target", dir.Folder() / "dangling");
  File h;
  EXPECT_EQ(
      console::OpenReplacement(h, console::GivenName(dir.Path("dangling"))),
      FileStatus::Refused);
  EXPECT_EQ(console::OpenFile(h, console::GivenName(dir.Path("dangling")),
                              FileMode::Append),
            FileStatus::Refused);
  EXPECT_FALSE(fs::exists(dir.Folder() / "target"));
  EXPECT_TRUE(console::FileExists(console::GivenName(dir.Path("dangling"))));
}

// Links that lead round in a loop, as the last part of a name or on the
// way to it, are followed only so far, then refused.
TEST_F(Files, LinksInALoopAreRefused) {
  fs::create_symlink("loop", dir.Folder() / "loop");
  fs::create_symlink("there", dir.Folder() / "here");
  fs::create_symlink("here", dir.Folder() / "there");
  for (const char* name : {"loop", "here", "loop/model", "here/x/model"}) {
    SCOPED_TRACE(name);
    File h;
    EXPECT_EQ(console::OpenFile(h, console::GivenName(dir.Path(name)),
                                FileMode::Append),
              FileStatus::Refused);
    EXPECT_EQ(console::OpenReplacement(h, console::GivenName(dir.Path(name))),
              FileStatus::Refused);
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.Folder()), {}), 3);
}

// A log opened through the user's own link is the file it names.
TEST_F(Files, ALogThroughTheUsersOwnLinkIsAppendedTo) {
  dir.Write("real.log", "old\r\n");
  fs::create_symlink("real.log", dir.Folder() / "pnt.log");
  File h;
  ASSERT_EQ(console::OpenFile(h, console::GivenName(dir.Path("pnt.log")),
                              FileMode::Append),
            FileStatus::Ok);
  console::WriteByte(h, 'n');
  ASSERT_EQ(console::CommitAppend(h), FileStatus::Ok);
  EXPECT_EQ(dir.Read("real.log"), "old\r\nn");
  EXPECT_TRUE(fs::is_symlink(dir.Folder() / "pnt.log"));
}

// The folders of a name that is written are walked one by one, and the
// user's own links among them followed: relative, absolute, in a chain.
TEST_F(Files, AWrittenNameGoesThroughTheUsersOwnLinksToFolders) {
  fs::create_directories(dir.Folder() / "real");
  dir.Write("plain", "x");
  fs::create_symlink("real", dir.Folder() / "relative");
  fs::create_symlink(dir.Folder() / "real", dir.Folder() / "absolute");
  fs::create_symlink("relative/", dir.Folder() / "chain");
  for (const char* folder :
       {"relative", "absolute", "chain", "real/../chain"}) {
    SCOPED_TRACE(folder);
    fs::remove_all(dir.Folder() / "real");
    fs::create_directories(dir.Folder() / "real");
    File h;
    ASSERT_EQ(console::OpenFile(
                  h, console::GivenName(dir.Path(std::string(folder) + "/log")),
                  FileMode::Append),
              FileStatus::Ok);
    console::WriteByte(h, 'l');
    ASSERT_EQ(console::CommitAppend(h), FileStatus::Ok);
    ASSERT_EQ(
        console::OpenReplacement(
            h, console::GivenName(dir.Path(std::string(folder) + "//model"))),
        FileStatus::Ok);
    console::WriteByte(h, 'm');
    ASSERT_EQ(console::CommitReplacement(h), FileStatus::Ok);
    EXPECT_EQ(dir.Read("real/log"), "l");
    EXPECT_EQ(dir.Read("real/model"), "m");
    EXPECT_TRUE(fs::is_symlink(dir.Folder() / "relative"));
  }
  // A plain file where a folder should be names nothing.
  File h;
  EXPECT_EQ(console::OpenFile(h, console::GivenName(dir.Path("plain/log")),
                              FileMode::Append),
            FileStatus::NotFound);
  EXPECT_EQ(
      console::OpenReplacement(h, console::GivenName(dir.Path("plain/model"))),
      FileStatus::NotFound);
  EXPECT_EQ(dir.Read("plain"), "x");
}

TEST_F(Files, EveryFailingCallOfASaveLeavesTheOldFile) {
  const std::string old(100000, 'o');
  dir.Write("model", old);
  for (int n = 1;; ++n) {
    ASSERT_LT(n, 200) << "the save never succeeded";
    console::FailNthCall(n);
    File h;
    bool saved = false;
    if (console::OpenReplacement(h, console::GivenName(dir.Path("model"))) ==
        FileStatus::Ok) {
      for (int i = 0; i < 200000; ++i) console::WriteByte(h, 'n');
      saved = console::CommitReplacement(h) == FileStatus::Ok;
    }
    console::FailNthCall(0);
    if (saved) break;
    EXPECT_EQ(dir.Read("model"), old) << "failure at call " << n;
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Folder()), {}), 1)
        << "failure at call " << n;
  }
  EXPECT_EQ(dir.Read("model"), std::string(200000, 'n'));
}

TEST_F(Files, AFailedWriteIsRemembered) {
  // An append that outgrows its buffer is not committed: none of it is
  // written.
  dir.Write("log", "old\r\n");
  File h;
  ASSERT_EQ(console::OpenFile(h, console::GivenName(dir.Path("log")),
                              FileMode::Append),
            FileStatus::Ok);
  for (std::size_t i = 0; i < console::FileBufferSize; ++i) {
    console::WriteByte(h, 'x');
  }
  EXPECT_FALSE(h.failed) << "a full buffer is still one append";
  console::WriteByte(h, 'x');
  EXPECT_TRUE(h.failed);
  EXPECT_EQ(console::CommitAppend(h), FileStatus::Failed);
  EXPECT_EQ(dir.Read("log"), "old\r\n");
  // A replacement that failed a write is not committed.
  ASSERT_EQ(console::OpenReplacement(h, console::GivenName(dir.Path("model"))),
            FileStatus::Ok);
  console::FailNthCall(1);
  for (int i = 0; i < 70000; ++i) console::WriteByte(h, 'x');
  console::FailNthCall(0);
  EXPECT_EQ(console::CommitReplacement(h), FileStatus::Failed);
  EXPECT_FALSE(fs::exists(dir.Folder() / "model"));
}

// The user's own records are read as they are written: through the user's
// own links, never a FIFO or a device, and never a file of two names where
// others may make names.
TEST_F(Files, TheUsersOwnFileIsReadUnderTheRulesOfAnAppend) {
  dir.Write("log", "old\r\n");
  fs::create_symlink("log", dir.Folder() / "link");
  fs::create_symlink("missing", dir.Folder() / "dangling");
  fs::create_hard_link(dir.Folder() / "log", dir.Folder() / "second");
  ASSERT_EQ(::mkfifo(dir.Path("fifo").c_str(), 0600), 0);
  struct Case {
    const char* name;
    FileStatus own, shared;  // in the user's own folder; in one all may write
  };
  const Case cases[] = {{"link", FileStatus::Ok, FileStatus::Refused},
                        {"missing", FileStatus::NotFound, FileStatus::NotFound},
                        {"dangling", FileStatus::Refused, FileStatus::Refused},
                        {"fifo", FileStatus::Refused, FileStatus::Refused},
                        {"second", FileStatus::Ok, FileStatus::Refused}};
  for (const fs::perms folder : {fs::perms(0755), fs::perms(01777)}) {
    SCOPED_TRACE(static_cast<int>(folder));
    fs::permissions(dir.Folder(), folder);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      File h;
      EXPECT_EQ(console::OpenFile(h, console::GivenName(dir.Path(c.name)),
                                  FileMode::ReadOwn),
                folder == fs::perms(0755) ? c.own : c.shared);
    }
  }
  fs::permissions(dir.Folder(), fs::perms(0755));
  fs::remove(dir.Folder() / "second");
  File h;
  ASSERT_EQ(console::OpenFile(h, console::GivenName(dir.Path("link")),
                              FileMode::ReadOwn),
            FileStatus::Ok);
  std::array<std::uint8_t, 8> bytes{};
  EXPECT_EQ(console::ReadBytes(h, bytes), 5U);
  EXPECT_EQ(console::OpenFile(h, console::GivenName(std::string("/dev/zero")),
                              FileMode::ReadOwn),
            FileStatus::Refused);
}

// Another user's file in a folder where others may make names is not the
// user's to add to or to read as the user's own; a file of root's is.  As
// root, the other user is nobody.
TEST_F(Files, AnotherUsersFileInASharedFolderIsNotTrusted) {
  if (::geteuid() != 0) {
    // In CI, which runs as root, this never passes unseen.
    const char* ci = std::getenv("CI");
    ASSERT_FALSE(ci != nullptr && std::string_view(ci) == "true");
    GTEST_SKIP() << "only root may give a file away";
  }
  constexpr uid_t Nobody = 65534;
  dir.Write("theirs", "old\r\n");
  ASSERT_EQ(::chown(dir.Path("theirs").c_str(), Nobody, Nobody), 0);
  ASSERT_EQ(::chmod(dir.Path("theirs").c_str(), 0666), 0);
  for (const fs::perms folder : {fs::perms(0755), fs::perms(01777)}) {
    SCOPED_TRACE(static_cast<int>(folder));
    fs::permissions(dir.Folder(), folder);
    const FileStatus expected =
        folder == fs::perms(0755) ? FileStatus::Ok : FileStatus::Untrusted;
    for (const FileMode mode : {FileMode::ReadOwn, FileMode::AppendLines}) {
      File h;
      EXPECT_EQ(
          console::OpenFile(h, console::GivenName(dir.Path("theirs")), mode),
          expected);
    }
    File h;
    EXPECT_EQ(console::OpenFile(h, console::GivenName(dir.Path("theirs")),
                                FileMode::Read),
              FileStatus::Ok)
        << "a sample is anybody's";
  }
  // Another user's link, to a file of the user's: not followed.
  dir.Write("mine", "root's\r\n");
  ASSERT_EQ(::symlink("mine", dir.Path("planted").c_str()), 0);
  ASSERT_EQ(::lchown(dir.Path("planted").c_str(), Nobody, Nobody), 0);
  for (const FileMode mode : {FileMode::ReadOwn, FileMode::AppendLines}) {
    File h;
    EXPECT_EQ(
        console::OpenFile(h, console::GivenName(dir.Path("planted")), mode),
        FileStatus::Untrusted);
  }
  EXPECT_EQ(dir.Read("mine"), "root's\r\n");
  EXPECT_EQ(dir.Read("theirs"), "old\r\n");
}

}  // namespace
