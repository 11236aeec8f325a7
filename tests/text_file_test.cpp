// Tests of text-file output: line ends, texts, dates, numbers and reals.
#include "console/text_file.hpp"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>

#include "console/files.hpp"
#include "console/text.hpp"
#include "scratch_dir.hpp"

namespace {

// A scratch file in a folder of the test's own.
class TextFile : public testing::Test {
 protected:
  // Opens the file, emptied first, to append to.
  void Open(console::File& f) const {
    // Append keeps what a file already holds, and a test may open the same file several times.
    // Removing a file that isn't there is no error.
    std::filesystem::remove(dir.Path("text"));
    EXPECT_EQ(console::OpenFile(f, console::GivenName(dir.Path("text")),
                                console::FileMode::Append),
              console::FileStatus::Ok);
  }
  // Adds what was written to the file.
  static void Commit(console::File& f) {
    // Contents is read only after this call, which is what puts the written text into the file.
    EXPECT_EQ(console::CommitAppend(f), console::FileStatus::Ok);
  }
  std::string Contents() const { return dir.Read("text"); }
  const testing_support::ScratchDir dir{"formatting"};
};

TEST_F(TextFile, TextLineEndsBecomeCrLf) {
  struct Case {
    std::string text, file;
  };
  // A CR writes the whole pair and an LF writes nothing. So CR LF comes out as one line end, not
  // two, and a lone LF vanishes.
  const Case cases[] = {
      {"a\rb", "a\r\nb"}, {"a\r\nb", "a\r\nb"}, {"a\nb", "ab"}, {"", ""}};
  for (const Case& c : cases) {
    console::File h;
    Open(h);
    console::WriteFileText(h,
                           std::span<const char>(c.text.data(), c.text.size()));
    Commit(h);
    EXPECT_EQ(Contents(), c.file);
  }
}

TEST_F(TextFile, TextStopsAtNulOrArrayEnd) {
  const std::array<char, 3> full{'x', 'y', 'z'};
  // The NUL at index 1 ends the text, so the z after it is not written. The array above has no NUL
  // and ends with its third character, which together gives "xyz" and "x".
  const std::array<char, 4> early{'x', 0, 'z', 0};
  console::File h;
  Open(h);
  console::WriteFileText(h, full);
  console::WriteFileText(h, early);
  Commit(h);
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
  Open(h);
  console::WriteFileDate(h, dt, true);
  console::WriteFileLineEnd(h);
  console::WriteFileDate(h, dt, false);
  // The fields run from year to second. 2004 shows that the two-digit year, like month, day, hour
  // and minute, keeps its leading zero: 04-01-03 09:05. Seconds are never written, as the 27 above
  // shows.
  dt = {2004, 1, 3, 9, 5, 0};
  console::WriteFileLineEnd(h);
  console::WriteFileDate(h, dt, true);
  Commit(h);
  EXPECT_EQ(Contents(), "93-05-17 14:03\r\n93-05-17\r\n04-01-03 09:05");
}

TEST_F(TextFile, NumbersAndRealsToFile) {
  console::File h;
  Open(h);
  // Width 3 pads 85 to " 85". Nothing is put between the two values, so the real, rounded to
  // 196.0428, follows directly.
  console::WriteFileNumber(h, 85, 3, false);
  console::WriteFileReal(h, 196.04278);
  Commit(h);
  EXPECT_EQ(Contents(), " 85196.0428");
}

}  // namespace
