// Tests of the file layer on Windows: devices and folders refused, a save
// that replaces the old file in one step or leaves it whole, the new file
// of a save removed when the program is stopped, and the log's lock.
#include "console/files.hpp"

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <thread>

#include "scratch_dir.hpp"

namespace {

namespace fs = std::filesystem;
using console::File;
using console::FileMode;
using console::FileStatus;

class Files : public testing::Test {
 protected:
  void TearDown() override { console::FailNthCall(0); }
  std::set<std::string> Names() {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.Folder())) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }
  static void Put(File& f, std::string_view bytes) {
    console::WriteBytes(
        f, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                     bytes.size()));
  }
  const testing_support::ScratchDir dir{"files"};
};

TEST_F(Files, DevicesAndFoldersAreRefused) {
  for (const std::string name : {"NUL", "nul.txt"}) {
    SCOPED_TRACE(name);
    File f;
    EXPECT_EQ(console::OpenFile(f, console::GivenName(name), FileMode::Read),
              FileStatus::Refused);
    EXPECT_EQ(
        console::OpenFile(f, console::GivenName(name), FileMode::ReadWrite),
        FileStatus::Refused);
    EXPECT_EQ(console::OpenReplacement(f, console::GivenName(name)),
              FileStatus::Refused);
  }
  {
    // The console: this test has none, so it does not even open; with one,
    // it would be refused as NUL is.
    File f;
    EXPECT_NE(console::OpenFile(f, console::GivenName("CON"), FileMode::Read),
              FileStatus::Ok);
    EXPECT_NE(
        console::OpenFile(f, console::GivenName("CON"), FileMode::ReadWrite),
        FileStatus::Ok);
  }
  File f;
  EXPECT_EQ(console::OpenFile(f, console::GivenName(dir.Folder().string()),
                              FileMode::Read),
            FileStatus::Refused);
  EXPECT_EQ(console::OpenFile(f, console::GivenName(dir.Folder().string()),
                              FileMode::ReadWrite),
            FileStatus::Refused);
  EXPECT_EQ(
      console::OpenReplacement(f, console::GivenName(dir.Folder().string())),
      FileStatus::Refused);
  EXPECT_EQ(
      console::OpenFile(f, console::GivenName(dir.Path("no\\such\\folder")),
                        FileMode::ReadWrite),
      FileStatus::NotFound);
  EXPECT_FALSE(console::FileExists(console::GivenName(dir.Folder().string())));
}

TEST_F(Files, ASaveReplacesTheOldFileOnlyWhenCommitted) {
  dir.Write("pnt.dat", "old contents");
  File f;
  ASSERT_EQ(
      console::OpenReplacement(f, console::GivenName(dir.Path("pnt.dat"))),
      FileStatus::Ok);
  Put(f, "new contents");
  EXPECT_EQ(dir.Read("pnt.dat"), "old contents");
  EXPECT_EQ(Names().size(), 2u) << "the new file lies beside the old one";
  EXPECT_EQ(console::CommitReplacement(f), FileStatus::Ok);
  EXPECT_EQ(dir.Read("pnt.dat"), "new contents");
  EXPECT_EQ(Names(), std::set<std::string>{"pnt.dat"});
  // A save that is not committed leaves nothing behind.
  ASSERT_EQ(
      console::OpenReplacement(f, console::GivenName(dir.Path("pnt.dat"))),
      FileStatus::Ok);
  Put(f, "abandoned");
  console::CloseFile(f);
  EXPECT_EQ(dir.Read("pnt.dat"), "new contents");
  EXPECT_EQ(Names(), std::set<std::string>{"pnt.dat"});
}

TEST_F(Files, ASaveOfAJapaneseNameInAFolderOfOne) {
  // "練習\表.dat" in CP932.  The trail byte of 表 (95h 5Ch) is "\", which
  // ends no folder there.
  fs::create_directories(dir.Folder() / L"練習");
  const std::string folder = dir.Folder().string() + "\\\x97\xfb\x8f\x4b";
  const std::string name = folder + "\\\x95\x5c.dat";  // 表.dat
  File f;
  ASSERT_EQ(console::OpenReplacement(f, console::GivenName(name)),
            FileStatus::Ok);
  Put(f, "model");
  // The new file is named after the whole of the old one's name.
  for (const auto& entry : fs::directory_iterator(dir.Folder() / L"練習")) {
    EXPECT_EQ(entry.path().filename().wstring().rfind(L".表.dat.", 0), 0u);
  }
  EXPECT_EQ(console::CommitReplacement(f), FileStatus::Ok);
  EXPECT_TRUE(fs::exists(dir.Folder() / L"練習" / L"表.dat"));
  EXPECT_TRUE(console::FileExists(console::GivenName(name)));
  std::size_t files = 0;
  for (const auto& entry : fs::directory_iterator(dir.Folder() / L"練習")) {
    (void)entry;
    ++files;
  }
  EXPECT_EQ(files, 1u);
}

TEST_F(Files, EveryFailingCallOfASaveLeavesTheOldFile) {
  dir.Write("pnt.dat", "old contents");
  for (int n = 1;; ++n) {
    ASSERT_LT(n, 100) << "the save never succeeded";
    SCOPED_TRACE(n);
    console::FailNthCall(n);
    File f;
    bool saved =
        console::OpenReplacement(f, console::GivenName(dir.Path("pnt.dat"))) ==
        FileStatus::Ok;
    if (saved) {
      Put(f, "new contents");
      saved = console::CommitReplacement(f) == FileStatus::Ok;
    }
    const bool failed = !console::FailurePending();
    console::FailNthCall(0);
    if (saved && !failed) break;
    if (!saved) {
      EXPECT_EQ(dir.Read("pnt.dat"), "old contents");
    }
    console::CloseFile(f);
    EXPECT_EQ(Names(), std::set<std::string>{"pnt.dat"});
    if (saved)
      dir.Write("pnt.dat", "old contents");  // a failed close after all
  }
  EXPECT_EQ(dir.Read("pnt.dat"), "new contents");
}

TEST_F(Files, AStoppedSaveLeavesNoNewFile) {
  dir.Write("pnt.dat", "old contents");
  File f;
  ASSERT_EQ(
      console::OpenReplacement(f, console::GivenName(dir.Path("pnt.dat"))),
      FileStatus::Ok);
  Put(f, "new contents");
  console::RemoveUnfinishedReplacement();  // as a console event does
  EXPECT_EQ(console::CommitReplacement(f), FileStatus::Failed);
  EXPECT_EQ(dir.Read("pnt.dat"), "old contents");
  EXPECT_EQ(Names(), std::set<std::string>{"pnt.dat"});
}

TEST_F(Files, ALogOpenForWritingKeepsASecondOpenWaiting) {
  File first;
  ASSERT_EQ(console::OpenFile(first, console::GivenName(dir.Path("pnt.log")),
                              FileMode::ReadWrite),
            FileStatus::Ok);
  std::atomic<bool> opened = false;
  std::thread second([&] {
    File f;
    EXPECT_EQ(console::OpenFile(f, console::GivenName(dir.Path("pnt.log")),
                                FileMode::ReadWrite),
              FileStatus::Ok);
    opened = true;
    console::SetPosition(f, console::FileLength(f));
    Put(f, "second\r\n");
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(opened) << "the second open did not wait for the first";
  Put(first, "first\r\n");
  console::CloseFile(first);
  second.join();
  EXPECT_TRUE(opened);
  EXPECT_EQ(dir.Read("pnt.log"), "first\r\nsecond\r\n");
}

}  // namespace
