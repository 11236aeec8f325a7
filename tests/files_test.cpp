// Tests of the file layer: its modes, its buffers, links, things that are
// not files, and saves that fail part way.
#include "console/files.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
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
  const testing_support::ScratchDir dir{"files"};
};

TEST_F(Files, OpenModes) {
  File f;
  EXPECT_EQ(console::OpenFile(f, console::GivenName(dir.Path("missing")),
                              FileMode::Read),
            FileStatus::NotFound);
  EXPECT_EQ(console::OpenFile(f, console::GivenName(dir.Folder().string()),
                              FileMode::Read),
            FileStatus::Refused);
  EXPECT_EQ(console::OpenFile(f, console::GivenName(dir.Folder().string()),
                              FileMode::ReadWrite),
            FileStatus::Refused);
  EXPECT_EQ(console::OpenFile(f, console::GivenName(dir.Path("no/such/dir")),
                              FileMode::ReadWrite),
            FileStatus::NotFound);
  EXPECT_FALSE(fs::exists(dir.Folder() / "no"));

  ASSERT_EQ(console::OpenFile(f, console::GivenName(dir.Path("new")),
                              FileMode::ReadWrite),
            FileStatus::Ok);
  console::WriteByte(f, 'a');
  console::CloseFile(f);
  EXPECT_EQ(dir.Read("new"), "a");

  ASSERT_EQ(console::OpenFile(f, console::GivenName(dir.Path("new")),
                              FileMode::ReadWrite),
            FileStatus::Ok);
  console::WriteByte(f, 'b');
  console::CloseFile(f);
  EXPECT_EQ(dir.Read("new"), "b") << "read/write mode starts at 0, no truncate";

  // The destructor closes, with what is pending written out.
  {
    File g;
    ASSERT_EQ(console::OpenFile(g, console::GivenName(dir.Path("new")),
                                FileMode::ReadWrite),
              FileStatus::Ok);
    console::SetPosition(g, 1);
    console::WriteByte(g, 'c');
  }
  EXPECT_EQ(dir.Read("new"), "bc");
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
    ASSERT_EQ(console::OpenFile(h, console::GivenName(dir.Path("runs")),
                                FileMode::ReadWrite),
              FileStatus::Ok);
    for (std::size_t at = 0; at < all.size(); at += run) {
      console::WriteBytes(h, all.subspan(at, std::min(run, all.size() - at)));
    }
    console::CloseFile(h);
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

TEST_F(Files, ARunWrittenOverReadBytesIsReadBack) {
  dir.Write("mixed", "0123456789");
  File h;
  ASSERT_EQ(console::OpenFile(h, console::GivenName(dir.Path("mixed")),
                              FileMode::ReadWrite),
            FileStatus::Ok);
  std::array<std::uint8_t, 4> head{};
  ASSERT_EQ(console::ReadBytes(h, head), 4u);
  console::SetPosition(h, 3);
  const std::array<std::uint8_t, 3> run = {'X', 'Y', 'Z'};
  console::WriteBytes(h, run);
  console::SetPosition(h, 2);
  EXPECT_EQ(console::ReadBytes(h, head), 4u);
  EXPECT_EQ(std::string(head.begin(), head.end()), "2XYZ");
  console::CloseFile(h);
  EXPECT_EQ(dir.Read("mixed"), "012XYZ6789");
}

TEST_F(Files, WritesAfterSeekAndReadsSeeThem) {
  dir.Write("mixed", "0123456789");
  File h;
  ASSERT_EQ(console::OpenFile(h, console::GivenName(dir.Path("mixed")),
                              FileMode::ReadWrite),
            FileStatus::Ok);
  std::uint8_t b = 0;
  console::ReadByte(h, b);
  console::SetPosition(h, 8);
  console::WriteByte(h, 'X');
  console::SetPosition(h, 2);
  console::WriteByte(h, 'Y');
  console::SetPosition(h, 8);
  console::ReadByte(h, b);
  EXPECT_EQ(b, 'X');
  console::SetPosition(h, 10);
  console::WriteByte(h, 'Z');
  EXPECT_EQ(console::FileLength(h), 11u);
  console::CloseFile(h);
  EXPECT_EQ(dir.Read("mixed"), "01Y34567X9Z");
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
                              FileMode::ReadWrite),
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
  for (const FileMode mode : {FileMode::Read, FileMode::ReadWrite}) {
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
                              FileMode::ReadWrite),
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
                                FileMode::ReadWrite),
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
                              FileMode::ReadWrite),
            FileStatus::Ok);
  console::SetPosition(h, console::FileLength(h));
  console::WriteByte(h, 'n');
  console::CloseFile(h);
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
                  FileMode::ReadWrite),
              FileStatus::Ok);
    console::WriteByte(h, 'l');
    console::CloseFile(h);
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
                              FileMode::ReadWrite),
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
  File h;
  ASSERT_EQ(console::OpenFile(h, console::GivenName(dir.Path("log")),
                              FileMode::ReadWrite),
            FileStatus::Ok);
  console::FailNthCall(1);
  for (int i = 0; i < 70000; ++i) console::WriteByte(h, 'x');
  EXPECT_TRUE(h.failed);
  console::FailNthCall(0);
  // A replacement that failed a write is not committed.
  ASSERT_EQ(console::OpenReplacement(h, console::GivenName(dir.Path("model"))),
            FileStatus::Ok);
  console::FailNthCall(1);
  for (int i = 0; i < 70000; ++i) console::WriteByte(h, 'x');
  console::FailNthCall(0);
  EXPECT_EQ(console::CommitReplacement(h), FileStatus::Failed);
  EXPECT_FALSE(fs::exists(dir.Folder() / "model"));
}

}  // namespace
