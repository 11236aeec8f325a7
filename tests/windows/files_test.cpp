// Tests of the file layer on Windows: devices and folders refused, a save
// that replaces the old file in one step or leaves it whole, the new file
// of a save removed when the program is stopped, and the log's lock and
// appends.
#include "console/files.hpp"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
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
    EXPECT_EQ(console::OpenFile(f, console::GivenName(name), FileMode::Append),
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
    EXPECT_NE(console::OpenFile(f, console::GivenName("CON"), FileMode::Append),
              FileStatus::Ok);
  }
  File f;
  EXPECT_EQ(console::OpenFile(f, console::GivenName(dir.Folder().string()),
                              FileMode::Read),
            FileStatus::Refused);
  EXPECT_EQ(console::OpenFile(f, console::GivenName(dir.Folder().string()),
                              FileMode::Append),
            FileStatus::Refused);
  EXPECT_EQ(
      console::OpenReplacement(f, console::GivenName(dir.Folder().string())),
      FileStatus::Refused);
  EXPECT_EQ(
      console::OpenFile(f, console::GivenName(dir.Path("no\\such\\folder")),
                        FileMode::Append),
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

// While a log is open to append to, a second open of it is Busy at once,
// not kept waiting; once the first is closed, the second goes.
TEST_F(Files, ALogOpenToAppendToMakesASecondOpenBusy) {
  dir.Write("pnt.log", "old\r\n");
  File first;
  ASSERT_EQ(console::OpenFile(first, console::GivenName(dir.Path("pnt.log")),
                              FileMode::Append),
            FileStatus::Ok);
  File second;
  EXPECT_EQ(console::OpenFile(second, console::GivenName(dir.Path("pnt.log")),
                              FileMode::Append),
            FileStatus::Busy);
  Put(first, "first\r\n");
  ASSERT_EQ(console::CommitAppend(first), FileStatus::Ok);
  ASSERT_EQ(console::OpenFile(second, console::GivenName(dir.Path("pnt.log")),
                              FileMode::Append),
            FileStatus::Ok);
  Put(second, "second\r\n");
  ASSERT_EQ(console::CommitAppend(second), FileStatus::Ok);
  EXPECT_EQ(dir.Read("pnt.log"), "old\r\nfirst\r\nsecond\r\n");
}

// An append goes whole at the end, over a final end-of-file mark, or, when
// any one call fails, not at all.
TEST_F(Files, EveryFailingCallOfAnAppendLeavesTheLogAsItWas) {
  for (const std::string before : {"old\r\n", "old\r\n\x1a"}) {
    SCOPED_TRACE(before);
    for (int n = 1;; ++n) {
      ASSERT_LT(n, 100) << "the append never went through untouched";
      SCOPED_TRACE(n);
      dir.Write("pnt.log", before);
      console::FailNthCall(n);
      File f;
      bool added = console::OpenFile(f, console::GivenName(dir.Path("pnt.log")),
                                     FileMode::Append) == FileStatus::Ok;
      if (added) {
        Put(f, "a line\r\n");
        added = console::CommitAppend(f) == FileStatus::Ok;
      }
      const bool failed = !console::FailurePending();
      console::FailNthCall(0);
      EXPECT_EQ(dir.Read("pnt.log"), added ? "old\r\na line\r\n" : before);
      if (added && !failed) break;
    }
  }
}

}  // namespace
