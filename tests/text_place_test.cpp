// Tests of the page of a text file in the key file: its fields in a key
// line, and the latest page read back from the file's end.
#include "records/text_place.hpp"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "records/key_reader.hpp"
#include "scratch_dir.hpp"

namespace {

// Fixed, so that the start of a key line is known: it is written as 2004-01-03T09:01:20, which the
// tests compare as text.
constexpr console::DateTime Finished{2004, 1, 3, 9, 1, 20};

// FileFieldOf fills the caller's buffer and gives the length written; the string copies that many
// bytes before the buffer goes out of scope.
std::string FileField(std::string_view system) {
  std::array<char, records::MaxFileFieldSize> out{};
  return {out.data(), records::FileFieldOf(console::GivenName(system), out)};
}

// The key line of a practice of one "a" and its Enter, of a page of file.
std::string PageLine(std::string_view file, std::uint32_t line,
                     std::uint32_t column, std::uint32_t sum) {
  // The two pairs are line start to 'a' and 'a' to Enter. Their last values, 300 and 200, add up
  // to the 500 set as practiceMs below.
  practice::PracticeKeys keys;
  *practice::MeetPair(keys.pairs, practice::LineStart,
                      practice::KeyIndexOf('a')) = {1, 0, 0, 300};
  *practice::MeetPair(keys.pairs, practice::KeyIndexOf('a'),
                      practice::EnterKey) = {1, 0, 0, 200};
  keys.practiceMs = 500;
  // The name is escaped here because KeyLine writes the field as it gets it: escaping twice would
  // turn "my%20text.txt" into "my%2520text.txt".
  const std::string field = FileField(file);
  const records::KeyLineMode mode{
      .name = records::TextMode,
      .text = {.file = field, .line = line, .column = column, .sum = sum}};
  std::array<char, records::MaxKeyLineSize> out{};
  return {out.data(), records::KeyLine(keys, Finished, mode, out)};
}

TEST(TextPage, AFileFieldKeepsPrintableAsciiAndEscapesTheRest) {
  EXPECT_EQ(FileField("notes/main.cpp"), "notes/main.cpp");
  // Blank, '=', '%' and ',' are printable yet escaped; blanks part the fields of a key line and
  // '=' parts a name from its value. Escaping goes byte by byte, so the two bytes of é become
  // %C3%A9.
  EXPECT_EQ(FileField("a b%c,d=e\x7f\xc3\xa9"), "a%20b%25c%2Cd%3De%7F%C3%A9");
}

TEST(TextPage, TheKeyLineTellsThePageAfterTheModeAndOlderReadersCountIt) {
  const std::string line = PageLine("my text.txt", 12, 40, 0x0a1b2c3d);
  // The first 102 characters end just after the entry for 'a', whose 1/0/300 comes from the first
  // pair in PageLine. The sum is padded to eight lower-case hex digits.
  EXPECT_EQ(line.substr(0, 102),
            "2004-01-03T09:01:20 ms=500 mode=text file=my%20text.txt "
            "line=12 column=40 sum=0a1b2c3d chars=a:1/0/300");
  auto reader = std::make_unique<records::KeyReader>();
  records::FeedKeys(
      *reader,
      {reinterpret_cast<const std::uint8_t*>(line.data()), line.size()});
  records::FinishKeys(*reader);
  // The line counts as a practice although it carries the page's fields.
  EXPECT_EQ(reader->practices, 1u);
  EXPECT_EQ(reader->skippedLines, 0u);
}

TEST(TextPage, ALineIsAPageOfTheFileOnlyWithEveryFieldOnceInItsForm) {
  const std::string good = PageLine("f.txt", 3, 0, 0xdeadbeef);
  const std::string_view whole(good.data(), good.size() - 2);  // no CR LF
  const auto page = records::TextPageOfLine(whole, "f.txt");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->line, 3u);
  EXPECT_EQ(page->column, 0u);
  EXPECT_EQ(page->sum, 0xdeadbeefu);
  const std::string date = "2004-01-03T09:01:20 ms=1 ";
  const std::string_view refused[] = {
      "mode=text file=f.txt line=3 column=0 sum=deadbeef",  // no date
      "mode=normal file=f.txt line=3 column=0 sum=deadbeef",
      "mode=text file=g.txt line=3 column=0 sum=deadbeef",
      "mode=text file=f.txt line=0 column=0 sum=deadbeef",
      "mode=text file=f.txt line=03 column=0 sum=deadbeef",
      "mode=text file=f.txt line=4294967296 column=0 sum=deadbeef",
      "mode=text file=f.txt line=3 sum=deadbeef",
      "mode=text file=f.txt line=3 column=0 sum=DEADBEEF",
      "mode=text file=f.txt line=3 column=0 sum=deadbee",
      "mode=text file=f.txt line=3 line=4 column=0 sum=deadbeef",
      "mode=text file=f.txt line=3 column=0 sum=deadbeef nothing",
  };
  for (const std::string_view fields : refused) {
    SCOPED_TRACE(fields);
    const std::string line =
        fields.starts_with("mode=text file=f.txt line=3 column=0 sum=deadbeef")
            ? std::string(fields)
            : date + std::string(fields);
    EXPECT_FALSE(records::TextPageOfLine(line, "f.txt"));
  }
  // The limits that still pass: 4294967295 is 2^32 - 1, and a sum of zeros is a sum like others.
  EXPECT_TRUE(records::TextPageOfLine(
      date + "mode=text file=f.txt line=4294967295 column=0 sum=00000000",
      "f.txt"));
}

struct Read {
  records::PlaceRead status;
  records::TextPage page;
};

// Writes bytes as the key file and reads it back. The result starts zeroed, so the page has
// defined values even when the status is not Found.
Read ReadFrom(const testing_support::ScratchDir& dir, std::string_view bytes,
              std::string_view file = "f.txt") {
  dir.Write("pnt.key", bytes);
  Read r{};
  r.status = records::ReadLatestPage(console::GivenName(dir.Path("pnt.key")),
                                     file, r.page);
  return r;
}

TEST(ReadLatestPage, TheLatestWholeLineOfTheFileCounts) {
  const testing_support::ScratchDir dir("text_place");
  const std::string f3 = PageLine("f.txt", 3, 0, 1);
  const std::string f7 = PageLine("f.txt", 7, 2, 2);
  const std::string g9 = PageLine("g.txt", 9, 0, 3);
  const std::string normal =
      "2004-01-03T09:01:20 ms=1 mode=normal chars= pairs= wrong=\r\n";
  Read r = ReadFrom(dir, "# pnt keys 1\r\n" + f3 + f7 + g9 + normal);
  EXPECT_EQ(r.status, records::PlaceRead::Found);
  EXPECT_EQ(r.page.line, 7u);
  EXPECT_EQ(r.page.column, 2u);
  EXPECT_EQ(r.page.sum, 2u);
  // A last line cut short is none; LF alone ends a line too.
  std::string lf = f7;
  // Takes out the CR and leaves the LF.
  lf.erase(lf.size() - 2, 1);
  r = ReadFrom(dir, f3 + lf + f3.substr(0, f3.size() - 2));
  EXPECT_EQ(r.page.line, 7u);
  // The first line of the file, and a file with no page of it.
  EXPECT_EQ(ReadFrom(dir, f3).page.line, 3u);
  // None means that the key file was read but holds no page of this text; a key file that does not
  // exist gives NotFound instead.
  EXPECT_EQ(ReadFrom(dir, g9 + normal).status, records::PlaceRead::None);
  EXPECT_EQ(ReadFrom(dir, "").status, records::PlaceRead::None);
  EXPECT_EQ(records::ReadLatestPage(console::GivenName(dir.Path("none.key")),
                                    "f.txt", r.page),
            records::PlaceRead::NotFound);
  EXPECT_EQ(records::ReadLatestPage(console::GivenName(dir.Path("")), "f.txt",
                                    r.page),
            records::PlaceRead::Failed);
}

TEST(ReadLatestPage, LinesAcrossBlocksAndLinesTooLongToKeep) {
  const testing_support::ScratchDir dir("text_place_blocks");
  const std::string f3 = PageLine("f.txt", 3, 0, 1);
  // Every length of filler moves the page line across a block's edge.
  const std::string filler = "2004-01-03T09:01:20 ms=1 x=";
  // The page line lies two filler lines before the end. With a pad of 65536 each takes 27 + 65536
  // + 2 bytes, so 131130 bytes follow the page; with 0 it is only 58.
  for (std::size_t pad :
       {0u, 1u, 100u, 65000u, 65530u, 65536u, 70000u, 140000u}) {
    SCOPED_TRACE(pad);
    const std::string before = std::string(pad, 'x') + "\n";
    const std::string after = filler + std::string(pad, 'y') + "\r\n";
    Read r = ReadFrom(dir, before + f3 + after + after);
    EXPECT_EQ(r.status, records::PlaceRead::Found);
    EXPECT_EQ(r.page.line, 3u);
  }
  // A page line longer than a reader keeps is none.
  std::string huge = PageLine("f.txt", 5, 0, 1);
  // Inserted before the CR LF, so the line is still whole and is refused for its length alone.
  huge.insert(huge.size() - 2,
              " z=" + std::string(records::MaxReadLineSize, 'z'));
  Read r = ReadFrom(dir, PageLine("f.txt", 3, 0, 1) + huge);
  EXPECT_EQ(r.status, records::PlaceRead::Found);
  EXPECT_EQ(r.page.line, 3u);
}

}  // namespace
