// Tests of text-file output: line ends, texts, dates, numbers and reals,
// and the place where an append goes.
#include "console/text_file.hpp"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

#include "console/files.hpp"
#include "console/text.hpp"
#include "scratch_dir.hpp"

namespace {

// A scratch file in a folder of the test's own.
class TextFile : public testing::Test {
 protected:
  // Opens the file to append to; fresh empties it first.
  void Open(console::File& f, bool fresh) {
    if (fresh) std::filesystem::remove(dir.Path("text"));
    EXPECT_EQ(console::OpenFile(f, console::GivenName(dir.Path("text")),
                                console::FileMode::ReadWrite),
              console::FileStatus::Ok);
  }
  std::string Contents() const { return dir.Read("text"); }
  void Write(std::string_view bytes) const { dir.Write("text", bytes); }
  const testing_support::ScratchDir dir{"formatting"};
};

TEST_F(TextFile, TextLineEndsBecomeCrLf) {
  struct Case {
    std::string text, file;
  };
  const Case cases[] = {
      {"a\rb", "a\r\nb"}, {"a\r\nb", "a\r\nb"}, {"a\nb", "ab"}, {"", ""}};
  for (const Case& c : cases) {
    console::File h;
    Open(h, true);
    console::WriteFileText(h,
                           std::span<const char>(c.text.data(), c.text.size()));
    console::CloseFile(h);
    EXPECT_EQ(Contents(), c.file);
  }
}

TEST_F(TextFile, TextStopsAtNulOrArrayEnd) {
  const std::array<char, 3> full{'x', 'y', 'z'};
  const std::array<char, 4> early{'x', 0, 'z', 0};
  console::File h;
  Open(h, true);
  console::WriteFileText(h, full);
  console::WriteFileText(h, early);
  console::CloseFile(h);
  EXPECT_EQ(Contents(), "xyzx");
}

TEST_F(TextFile, DatesWithAndWithoutTime) {
  console::DateTime dt;
  dt.year = 1993;
  dt.month = 5;
  dt.day = 17;
  dt.hour = 14;
  dt.minute = 3;
  dt.second = 27;
  console::File h;
  Open(h, true);
  console::WriteFileDate(h, dt, true);
  console::WriteFileLineEnd(h);
  console::WriteFileDate(h, dt, false);
  dt = {2004, 1, 3, 9, 5, 0};
  console::WriteFileLineEnd(h);
  console::WriteFileDate(h, dt, true);
  console::CloseFile(h);
  EXPECT_EQ(Contents(), "93-05-17 14:03\r\n93-05-17\r\n04-01-03 09:05");
}

TEST_F(TextFile, NumbersAndRealsToFile) {
  console::File h;
  Open(h, true);
  console::WriteFileNumber(h, 85, 3, false);
  console::WriteFileReal(h, 196.04278);
  console::CloseFile(h);
  EXPECT_EQ(Contents(), " 85196.0428");
}

TEST_F(TextFile, AppendPositionReplacesOnlyAFinalEofMark) {
  struct Case {
    std::string before, after;
  };
  const Case cases[] = {{"", "N"},
                        {"ab\x1a", "abN"},
                        {"ab", "abN"},
                        {"\x1a"
                         "b",
                         "\x1a"
                         "bN"},
                        {"\x1a", "N"}};
  for (const Case& c : cases) {
    Write(c.before);
    console::File h;
    Open(h, false);
    console::AppendPosition(h);
    console::WriteByte(h, 'N');
    console::CloseFile(h);
    EXPECT_EQ(Contents(), c.after) << c.before;
  }
}

}  // namespace
