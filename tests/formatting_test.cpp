// Tests of the number, real and date formats and of text-file output.
#include "console/formatting.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <string_view>

#include "console/text.hpp"
#include "scratch_dir.hpp"

namespace {

std::string NumberText(std::uint16_t value, std::uint16_t width,
                       bool zeroFill) {
  console::Text buffer{};
  buffer.fill('#');
  console::NumberToText(value, buffer, width, zeroFill);
  return std::string(buffer.data(), std::find(buffer.begin(), buffer.end(), 0));
}

TEST(FixedDigits, TheLowestDigitsFillTheRoomFromTheRight) {
  struct Case {
    std::uint64_t value;
    unsigned base;
    char fill;
    std::size_t places;
    std::string_view text;
  };
  constexpr Case cases[] = {
      {5, 10, '0', 3, "005"},
      {5, 10, ' ', 3, "  5"},
      {0, 10, '0', 2, "00"},
      {0, 10, ' ', 2, "  "},
      {1993, 10, '0', 2, "93"},
      {1000, 10, ' ', 3, "000"},
      {0xabcdef12, 16, '0', 6, "cdef12"},
      {0xf, 16, '0', 6, "00000f"},
      {18446744073709551615u, 10, '0', 20, "18446744073709551615"},
      {7, 10, '0', 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value << " base " << c.base);
    std::string out(c.places + 1, '#');
    console::FixedDigits(c.value, c.base, c.fill,
                         std::span(out).first(c.places));
    EXPECT_EQ(out, std::string(c.text) + "#");
  }
}

TEST(NumberToText, WidthsAndFills) {
  struct Case {
    std::uint16_t value, width;
    bool zeroFill;
    const char* text;
  };
  const Case cases[] = {
      {85, 3, false, " 85"},   {5, 3, false, "  5"},
      {1234, 3, false, "234"}, {7, 2, true, "07"},
      {0, 2, true, "00"},      {0, 3, false, "   "},
      {1993, 2, true, "93"},   {65535, 15, false, "          65535"},
      {240, 3, false, "240"},  {1000, 3, false, "000"},
      {1000, 3, true, "000"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NumberText(c.value, c.width, c.zeroFill), c.text)
        << c.value << " width " << c.width;
  }
}

TEST(NumberToText, RefusesBadWidthsAndShortBuffers) {
  for (const std::uint16_t width : {std::uint16_t{0}, std::uint16_t{16}}) {
    console::Text buffer{};
    buffer.fill('#');
    console::NumberToText(5, buffer, width, false);
    EXPECT_EQ(buffer[0], '#') << "width " << width;
  }
  std::array<char, 3> small{'#', '#', '#'};
  console::NumberToText(5, small, 3, false);
  EXPECT_EQ(std::string(small.data(), 3), "###");
}

std::string RealText(double x) {
  console::Text buffer{};
  console::RealToText(x, buffer);
  return buffer.data();
}

TEST(RealToText, RoundsUpToFourDecimals) {
  struct Case {
    double x;
    const char* text;
  };
  const Case cases[] = {
      {300.0, "300"},
      {12.5, "12.5"},
      {0.05, "0.05"},
      {10.05, "10.05"},
      {196.04278, "196.0428"},
      {0.28991, "0.29"},
      {1.0 / 3, "0.3334"},
      {100.0 / 7, "14.2858"},
      {0.99999, "1"},
      {-2.5, "-2.5"},
      {0.0, "0"},
      {0.000004, "0"},
      {42949.67295, "42949.673"},
      {42949.67296, "42949.673"},
      {3932100.0, "3932100"},
      {1e9 + 0.25, "1000000000.25"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RealText(c.x), c.text) << c.x;
  }
}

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
