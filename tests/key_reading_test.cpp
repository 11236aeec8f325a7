// Tests of the key file read once, then only what is added: after each
// change of a file, the reading holds the sums that a whole reading of the
// file as it is now gives; a change before the end it read, that leaves
// the file's length, end and identity, goes unseen, since nothing before
// that end is read again.
#include "records/key_reading.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "console/files.hpp"
#include "records/key_reader.hpp"
#include "scratch_dir.hpp"

namespace {

const std::string Header = "# pnt keys 1\r\n";
// A practice's line as the practice writes it, and the same practice ten
// seconds longer: the same length, its end alike but for one digit.
const std::string Line =
    "2004-01-03T09:01:20 ms=90000 mode=normal "
    "chars=e:2/0/95/1,h:2/3/9180,T:1/0/2500,enter:2/3/610 "
    "pairs=start+h:1/2/9000,start+T:1/0/2500,e+enter:2/3/610,"
    "h+e:2/0/95/1,T+h:1/1/180 "
    "wrong=h>space:2,enter>0x2c:2,T>t:1,enter>0x00:1\r\n";
const std::string Longer = [] {
  std::string s = Line;
  s.replace(s.find("ms=90000"), 8, "ms=99999");
  return s;
}();
// A lesson's practice, so that the lesson's track is compared too.
const std::string Lesson =
    "2004-01-04T10:00:00 ms=60000 mode=learn set=etaoin next=sh target=175 "
    "chars=e:30/1/4000,t:25/0/3500 pairs=e+t:10/0/1000 wrong=e>w:1\r\n";

// The sums of a whole reading of bytes, as the views read a file once.
std::unique_ptr<records::KeyReader> WholeReading(std::string_view bytes) {
  auto reader = std::make_unique<records::KeyReader>();
  records::FeedKeys(
      *reader, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                         bytes.size()));
  records::FinishKeys(*reader);
  return reader;
}

// Whether two readers hold the same sums (the line being read apart).
::testing::AssertionResult SameSums(const records::KeyReader& a,
                                    const records::KeyReader& b) {
  const auto same = [](const auto& x, const auto& y) {
    return std::memcmp(&x, &y, sizeof x) == 0;
  };
  if (a.practices != b.practices || a.skippedLines != b.skippedLines ||
      a.practiceMs != b.practiceMs || a.firstMinute != b.firstMinute ||
      a.lastMinute != b.lastMinute || a.focusPractices != b.focusPractices) {
    return ::testing::AssertionFailure()
           << "practices " << a.practices << " and " << b.practices
           << ", skipped " << a.skippedLines << " and " << b.skippedLines
           << ", ms " << a.practiceMs << " and " << b.practiceMs;
  }
  if (!same(a.chars, b.chars) || !same(a.pairs, b.pairs) ||
      !same(a.wrong, b.wrong) || !same(a.recent, b.recent) ||
      !same(a.lesson, b.lesson) || !same(a.focusedIn, b.focusedIn) ||
      !same(a.latestFocused, b.latestFocused)) {
    return ::testing::AssertionFailure() << "the counts differ";
  }
  return ::testing::AssertionSuccess();
}

class KeyReadingTest : public ::testing::Test {
 public:
  testing_support::ScratchDir dir{"key_reading"};
  const std::string path = dir.Path("pnt.key");
  records::KeyReading reading;

  records::KeyRead ReadAgain() {
    return records::ReadKeys(reading, console::GivenName(path));
  }
  void Append(std::string_view bytes) {
    dir.Write("pnt.key", dir.Read("pnt.key") + std::string(bytes));
  }
  // The reading after the file's change holds what a whole reading of it
  // holds.
  void ExpectWholeSums() {
    ASSERT_EQ(ReadAgain(), records::KeyRead::Read);
    ASSERT_NE(reading.reader.value, nullptr);
    EXPECT_TRUE(
        SameSums(*reading.reader.value, *WholeReading(dir.Read("pnt.key"))));
  }
};

TEST_F(KeyReadingTest, EachChangeOfTheFileGivesTheSumsOfAWholeReading) {
  struct Step {
    std::string_view what;
    void (*change)(KeyReadingTest&);
    std::uint64_t practices;
  };
  const Step steps[] = {
      {"a new file",
       [](KeyReadingTest& t) { t.dir.Write("pnt.key", Header + Line); }, 1},
      {"a line added", [](KeyReadingTest& t) { t.Append(Lesson); }, 2},
      {"nothing added", [](KeyReadingTest&) {}, 2},
      {"half a line added: cut short",
       [](KeyReadingTest& t) { t.Append(Line.substr(0, 40)); }, 2},
      {"the rest of it, but its LF",
       [](KeyReadingTest& t) { t.Append(Line.substr(40, Line.size() - 41)); },
       2},
      {"its LF, after its CR", [](KeyReadingTest& t) { t.Append("\n"); }, 3},
      {"the end-of-file mark", [](KeyReadingTest& t) { t.Append("\x1a"); }, 3},
      {"a line written over the mark, as an append writes it",
       [](KeyReadingTest& t) {
         std::string bytes = t.dir.Read("pnt.key");
         bytes.pop_back();
         t.dir.Write("pnt.key", bytes + Line);
       },
       4},
      {"cut back to one practice",
       [](KeyReadingTest& t) { t.dir.Write("pnt.key", Header + Line); }, 1},
      {"its last line changed in place, the length kept",
       [](KeyReadingTest& t) { t.dir.Write("pnt.key", Header + Longer); }, 1},
      {"another file in its place, of the same bytes and one more line",
       [](KeyReadingTest& t) {
         t.dir.Write("other.key", Header + Line + Longer);
         std::filesystem::rename(t.dir.Path("other.key"), t.path);
       },
       2},
      {"emptied", [](KeyReadingTest& t) { t.dir.Write("pnt.key", ""); }, 0},
      {"begun again", [](KeyReadingTest& t) { t.Append(Header + Lesson); }, 1},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change(*this);
    ExpectWholeSums();
    EXPECT_EQ(reading.reader.value->practices, step.practices);
  }
}

TEST_F(KeyReadingTest, AFileThatIsGoneOrNoPlainFileLeavesTheSumsOfNone) {
  dir.Write("pnt.key", Header + Line + Line);
  ExpectWholeSums();
  std::filesystem::remove(path);
  EXPECT_EQ(ReadAgain(), records::KeyRead::NotFound);
  EXPECT_EQ(reading.reader.value->practices, 0u);
  std::filesystem::create_directory(path);
  EXPECT_EQ(ReadAgain(), records::KeyRead::Refused);
  EXPECT_EQ(reading.reader.value->practices, 0u);
  std::filesystem::remove(path);
  dir.Write("pnt.key", Header + Line);
  ExpectWholeSums();
  EXPECT_EQ(reading.reader.value->practices, 1u);
}

TEST_F(KeyReadingTest, ReadsOnlyWhatWasAddedSinceTheEndItRead) {
  // The first practice's ms changed behind the reading, before the end it
  // knows, with the file's length, end and identity kept: that change goes
  // unseen, and only the line added after it is read.
  std::string lines;
  constexpr std::uint64_t Later = 30;
  for (std::uint64_t n = 0; n < Later; ++n) lines += Line;
  ASSERT_GT(lines.size(), records::KnownEndSize);
  dir.Write("pnt.key", Header + Line + lines);
  ExpectWholeSums();
  const std::string changed = Header + Longer;
  {
    std::FILE* f = std::fopen(path.c_str(), "r+b");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(std::fwrite(changed.data(), 1, changed.size(), f),
              changed.size());
    std::fclose(f);
  }
  Append(Line);
  ASSERT_EQ(ReadAgain(), records::KeyRead::Read);
  EXPECT_EQ(reading.reader.value->practices, Later + 2);
  EXPECT_EQ(reading.reader.value->practiceMs, (Later + 2) * 90000);
  EXPECT_EQ(WholeReading(dir.Read("pnt.key"))->practiceMs,
            (Later + 1) * 90000 + 99999);
}

TEST_F(KeyReadingTest, AnotherFileOfTheSameLengthAndEndIsReadWhole) {
  std::string lines;
  for (int n = 0; n < 30; ++n) lines += Line;
  dir.Write("pnt.key", Header + Line + lines);
  ExpectWholeSums();
  dir.Write("other.key", Header + Longer + lines);
  std::filesystem::rename(dir.Path("other.key"), path);
  ExpectWholeSums();
  EXPECT_EQ(reading.reader.value->practiceMs, 30u * 90000 + 99999);
}

TEST_F(KeyReadingTest, AFailedReadLeavesTheSumsOfNoneAndTheNextReadsWhole) {
  dir.Write("pnt.key", Header + Line + Line);
  ExpectWholeSums();
  Append(Line);
  for (int n = 1;; ++n) {
    ASSERT_LT(n, 50) << "the read never succeeded";
    console::FailNthCall(n);
    const records::KeyRead read = ReadAgain();
    console::FailNthCall(0);
    if (read == records::KeyRead::Read) break;
    SCOPED_TRACE(n);
    EXPECT_EQ(read, records::KeyRead::Failed);
    EXPECT_EQ(reading.reader.value->practices, 0u);
  }
  ExpectWholeSums();
  EXPECT_EQ(reading.reader.value->practices, 3u);
}

}  // namespace
