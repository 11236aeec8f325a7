// Tests of the whole keyboard's model file: its layout, the round trip, and
// the files it refuses whole.
#include "model/key_model_file.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "model/file_bytes.hpp"
#include "scratch_dir.hpp"

namespace {

// Checks that a key model written to a file has the documented bytes, reads back equal, and that
// damaged or foreign files are refused without touching the model passed in. Made builds a model
// from text, Saved writes it to "w" and returns the bytes, and Load puts bytes into "r" and reads
// them as a model. Both files lie in one scratch directory, made at the first call of Dir and
// shared by the tests, so each use overwrites the last. WithCrc closes a body edited by hand, so
// that a refusal can be laid to a field and not to the checksum.
const testing_support::ScratchDir& Dir() {
  static const testing_support::ScratchDir dir("key_model_file");
  return dir;
}

model::KeyModel Made(std::string_view text) {
  model::KeyModel m;
  model::KeyCounting c;
  EXPECT_EQ(model::CountKeys(c, text), model::KeyStatus::Ok);
  EXPECT_EQ(model::FinishKeyModel(c, m), model::KeyStatus::Ok);
  return m;
}

std::string Saved(const model::KeyModel& m) {
  console::File file;
  EXPECT_EQ(console::OpenReplacement(file, console::GivenName(Dir().Path("w"))),
            console::FileStatus::Ok);
  model::WriteKeyModel(m, file);
  // The replacement has to be committed before "w" is read back, for the bytes are taken from the
  // file under its final name.
  EXPECT_EQ(console::CommitReplacement(file), console::FileStatus::Ok);
  return Dir().Read("w");
}

model::KeyLoadStatus Load(std::string_view bytes, model::KeyModel& m) {
  Dir().Write("r", bytes);
  console::File file;
  EXPECT_EQ(console::OpenFile(file, console::GivenName(Dir().Path("r")),
                              console::FileMode::Read),
            console::FileStatus::Ok);
  return model::ReadKeyModel(file, m);
}

// Compares what the file stores: five-grams, chars and pair spans. The orders built from them are
// left out.
bool SameGrams(const model::KeyModel& a, const model::KeyModel& b) {
  // Equal counts are settled first, as the loop below indexes both arrays by the count of a.
  if (a.grams.count != b.grams.count || a.chars != b.chars) return false;
  for (std::size_t i = 0; i < a.grams.count; ++i) {
    if (a.grams.value[i].key != b.grams.value[i].key ||
        a.grams.value[i].count != b.grams.value[i].count) {
      return false;
    }
  }
  for (std::size_t p = 0; p < model::PairCount; ++p) {
    if (a.spans[p].closed != b.spans[p].closed ||
        a.spans[p].inside != b.spans[p].inside) {
      return false;
    }
  }
  return true;
}

// The CRC-32 of bytes, to close a file made by hand.
std::string WithCrc(std::string bytes) {
  std::uint32_t crc = 0;
  for (const char c : bytes)
    crc = model::NextCrc(crc, static_cast<std::uint8_t>(c));
  // The CRC goes last, low byte first, like the other numbers of the file.
  for (int i = 0; i < 4; ++i)
    bytes.push_back(static_cast<char>(crc >> (8 * i)));
  return bytes;
}

TEST(KeyModelFile, TheCrcIsZlibs) {
  std::uint32_t crc = 0;
  for (const char c : std::string_view("123456789")) {
    crc = model::NextCrc(crc, static_cast<std::uint8_t>(c));
  }
  // The standard check value of CRC-32 for these nine digits. The chain starts at 0 and needs no
  // final inversion by the caller.
  EXPECT_EQ(crc, 0xCBF43926u);
}

// Signature at 0, version at 8, chars at 10, count of five-grams at 14, then four pairs of 8 bytes
// from 18 and five-grams of 9 bytes from 50. "(ab) e" is a ring of 6 characters, so it has 6
// five-grams, sorted by their bytes; its one round pair is closed once with 3 inside.
TEST(KeyModelFile, LaysOutATinyModelAsDocumented) {
  const std::string bytes = Saved(Made("(ab) e"));
  const std::string expected = WithCrc(
      std::string("pnt keys\x01\x00\x06\x00\x00\x00\x06\x00\x00\x00", 18) +
      std::string("\x01\x00\x00\x00\x03\x00\x00\x00", 8) +
      std::string(24, '\0') + std::string(" e(ab\x01\x00\x00\x00", 9) +
      std::string("(ab) \x01\x00\x00\x00", 9) +
      std::string(") e(a\x01\x00\x00\x00", 9) +
      std::string("ab) e\x01\x00\x00\x00", 9) +
      std::string("b) e(\x01\x00\x00\x00", 9) +
      std::string("e(ab)\x01\x00\x00\x00", 9));
  EXPECT_EQ(bytes, expected);
}

TEST(KeyModelFile, ARoundTripKeepsTheModel) {
  const model::KeyModel m =
      Made("\"Yes,\" said Ann (aged 7), \"it's 10:30 [or so] {sure}.\"");
  const std::string bytes = Saved(m);
  // 50 bytes before the five-grams and 4 of CRC make the 54.
  EXPECT_EQ(bytes.size(), 54 + 9 * m.grams.count);
  model::KeyModel loaded;
  ASSERT_EQ(Load(bytes, loaded), model::KeyLoadStatus::Loaded);
  EXPECT_TRUE(SameGrams(m, loaded));
  EXPECT_EQ(model::KeyModelBytes(loaded), model::KeyModelBytes(m));
}

TEST(KeyModelFile, RefusesAFileCutAnywhereAndLeavesTheModel) {
  const model::KeyModel kept = Made("the model in memory stays");
  const std::string bytes = Saved(Made("(ab) \"cd\" 12, 34."));
  // Covers each shorter length from the empty file to one byte short, with a model already in
  // memory that a refused load must leave as it was.
  for (std::size_t length = 0; length < bytes.size(); ++length) {
    SCOPED_TRACE(length);
    model::KeyModel m = Made("the model in memory stays");
    ASSERT_EQ(Load(bytes.substr(0, length), m), model::KeyLoadStatus::Refused);
    EXPECT_TRUE(SameGrams(m, kept));
  }
  model::KeyModel m;
  // A byte past the CRC is refused too: the length has to match exactly.
  EXPECT_EQ(Load(bytes + "x", m), model::KeyLoadStatus::Refused);
  EXPECT_FALSE(model::KeyModelPresent(m));
}

TEST(KeyModelFile, RefusesEveryByteChanged) {
  const std::string bytes = Saved(Made("(ab) \"cd\" 12, 34."));
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    SCOPED_TRACE(at);
    std::string damaged = bytes;
    // Flips one bit in each byte in turn, the four of the CRC included.
    damaged[at] = static_cast<char>(damaged[at] ^ 0x10);
    model::KeyModel m;
    EXPECT_EQ(Load(damaged, m), model::KeyLoadStatus::Refused);
    EXPECT_FALSE(model::KeyModelPresent(m));
  }
}

// A file whose CRC is right but whose fields are not, one field at a time.
TEST(KeyModelFile, RefusesEachFieldWrongUnderARightCrc) {
  // Keeps the 50 bytes before the five-grams and the 5 five-grams of 9 bytes, and cuts off the old
  // CRC so that WithCrc can add a fitting one.
  const std::string body = Saved(Made("abcde")).substr(0, 50 + 45);
  struct Case {
    std::string_view what;
    std::size_t at;
    std::string_view bytes;
  };
  // Each row overwrites the low bytes of a field. The true values are 5 chars, 5 five-grams,
  // counts of 1 and no pairs, so 7 chars no longer match the sum, and "zbcde" comes before
  // "bcdea". A NUL is given with its length, since a view of a plain "\0" would be empty and
  // change nothing.
  const Case cases[] = {
      {"the signature", 0, "PNT"},
      {"the version", 8, "\x02"},
      {"chars, above the counts' sum", 10, "\x07"},
      {"chars, below the five-grams", 10, "\x04"},
      {"the five-grams' count", 14, "\x04"},
      {"no five-grams", 14, std::string_view("\0", 1)},
      {"a pair's inside past chars", 22, "\x09"},
      {"a pair closed more often than it holds", 18, "\x02"},
      {"a five-gram out of order", 50, "z"},
      {"a character of a five-gram", 52, "\x1F"},
      {"DEL in a five-gram", 53, "\x7F"},
      {"a count of 0", 55, std::string_view("\0", 1)},
      {"a count past the sum", 55, "\x02"},
  };
  model::KeyModel m;
  // The untouched body must load, or the refusals below would prove nothing about the changed
  // fields.
  ASSERT_EQ(Load(WithCrc(body), m), model::KeyLoadStatus::Loaded);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string damaged = body;
    damaged.replace(c.at, c.bytes.size(), c.bytes);
    model::KeyModel refused;
    EXPECT_EQ(Load(WithCrc(damaged), refused), model::KeyLoadStatus::Refused);
    EXPECT_FALSE(model::KeyModelPresent(refused));
  }
}

TEST(KeyModelFile, RefusesAForeignFile) {
  const std::string foreign[] = {
      std::string(68, '\0'),  // a letters' model file's header
      "pnt keys",             // a signature alone
      std::string("\x7F"
                  "ELF\x02\x01\x01",
                  7) +
          std::string(200, '\0'),
      "# pnt keys 1\r\n",  // the key file
  };
  for (const std::string& bytes : foreign) {
    model::KeyModel m;
    EXPECT_EQ(Load(bytes, m), model::KeyLoadStatus::Refused);
  }
}

// A count of five-grams that the file's length does not bear asks for no
// memory: it is refused before.
TEST(KeyModelFile, AHugeCountIsRefusedByTheLength) {
  std::string body = Saved(Made("abcde")).substr(0, 50 + 45);
  // Sets chars to FFFFFFFFh and the count to 0FFFFFFFh in one go. The count stays below chars, so
  // comparing the two does not give it away; 268435455 five-grams of 9 bytes against the 45
  // present do.
  body.replace(10, 8, std::string("\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x0F", 8));
  model::KeyModel m;
  EXPECT_EQ(Load(WithCrc(body), m), model::KeyLoadStatus::Refused);
}

}  // namespace
