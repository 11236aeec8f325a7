// Tests of the model data file: its layout, the round trip, the files it
// refuses, and saves that fail part way.
#include "model/model_file.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/messages.hpp"
#include "sample_models.hpp"

namespace {

using model::DecodeStatus;
using model::MarkovModel;

const testing_support::ScratchDir& Dir() {
  static const testing_support::ScratchDir dir("model_file");
  return dir;
}

// How a save went, as the W command does it.
enum class Saved { Yes, NotOpened, NotWritten };

Saved SaveAt(const MarkovModel& m, const std::string& path) {
  console::File file;
  if (console::OpenReplacement(file, console::GivenName(path)) !=
      console::FileStatus::Ok) {
    return Saved::NotOpened;
  }
  model::WriteModel(m, file);
  return console::CommitReplacement(file) == console::FileStatus::Ok
             ? Saved::Yes
             : Saved::NotWritten;
}

bool Save(const MarkovModel& m, const std::string& name) {
  return SaveAt(m, Dir().Path(name)) == Saved::Yes;
}

// Decodes the file called name into fresh tables, as the R command does;
// m is then that model, when it was accepted.
DecodeStatus Load(const std::string& name, MarkovModel& m) {
  console::File file;
  if (console::OpenFile(file, console::GivenName(Dir().Path(name)),
                        console::FileMode::Read) != console::FileStatus::Ok) {
    ADD_FAILURE() << "cannot open " << name;
    return DecodeStatus::Refused;
  }
  const model::ModelTables scratch = model::CreateModelTables();
  const DecodeStatus status = model::DecodeModel(file, *scratch.value);
  if (status == DecodeStatus::Accepted) model::AdoptModel(m, *scratch.value);
  return status;
}

// The bytes of a file decoded into fresh tables, which m receives.
DecodeStatus Decode(std::string_view bytes, model::ModelTables& m) {
  Dir().Write("decoded", bytes);
  console::File file;
  EXPECT_EQ(console::OpenFile(file, console::GivenName(Dir().Path("decoded")),
                              console::FileMode::Read),
            console::FileStatus::Ok);
  m = model::CreateModelTables();
  return model::DecodeModel(file, *m.value);
}

std::uint16_t WordAt(const std::string& bytes, std::size_t offset) {
  return static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[offset]) |
                                    static_cast<std::uint8_t>(bytes[offset + 1])
                                        << 8);
}

void SetWord(std::string& bytes, std::size_t offset, std::uint16_t w) {
  bytes[offset] = static_cast<char>(w & 0xFF);
  bytes[offset + 1] = static_cast<char>(w >> 8);
}

// Every field of a and b, all records and counters included.
void ExpectSameModel(const MarkovModel& a, const MarkovModel& b) {
  EXPECT_EQ(a.nodeCount, b.nodeCount);
  EXPECT_EQ(a.rootTable, b.rootTable);
  EXPECT_EQ(a.counts.used, b.counts.used);
  EXPECT_EQ(a.counts.counters, b.counts.counters);
  for (std::size_t level = 1; level <= model::Levels; ++level) {
    EXPECT_TRUE(testing_support::RecordsOf(a, level) ==
                testing_support::RecordsOf(b, level))
        << "level " << level;
  }
}

std::unique_ptr<MarkovModel> SmallModel() {
  model::ContextWindow window{};
  return testing_support::ModelFromSample(
      "The cat sat on the mat. The dog sat on the log, and the cat ran.\n",
      window);
}

TEST(ModelFile, LaysOutCountsRootsRecordsAndCounters) {
  // Counts 3, 5, 7, 9 and 9 counters, each field a value of its own.
  auto m = std::make_unique<MarkovModel>();
  m->nodeCount = {0, 3, 5, 7, 9};
  m->counts.used = 9;
  for (std::uint16_t c = 1; c <= model::CodeCount; ++c) {
    m->rootTable[c] = static_cast<std::uint16_t>(0x0100 + c);
  }
  for (std::size_t level = 1; level <= model::Levels; ++level) {
    for (std::uint16_t i = 1; i <= m->nodeCount[level]; ++i) {
      model::NodeTable(*m, level)[i] =
          model::NodeRecord{static_cast<model::CharCode>(level * 10 + i),
                            static_cast<std::uint16_t>(0x1000 * level + i),
                            static_cast<std::uint16_t>(0x2000 * level + i)};
    }
  }
  for (std::uint16_t i = 1; i <= 9; ++i) {
    m->counts.counters[i] = static_cast<std::uint16_t>(0x3000 + i);
  }
  ASSERT_TRUE(Save(*m, "layout"));
  const std::string bytes = Dir().Read("layout");
  ASSERT_EQ(bytes.size(), 206u);
  EXPECT_EQ(bytes.substr(0, 10), std::string("\3\0\5\0\7\0\x09\0\x09\0", 10));
  EXPECT_EQ(WordAt(bytes, 10), 0x0101);
  EXPECT_EQ(WordAt(bytes, 66), 0x011D);
  struct Record {
    std::size_t offset;
    std::uint8_t code;
    std::uint16_t sibling;
    std::uint16_t link;
  };
  const Record records[] = {
      {68, 11, 0x1001, 0x2001},  {78, 13, 0x1003, 0x2003},
      {83, 21, 0x2001, 0x4001},  {103, 25, 0x2005, 0x4005},
      {108, 31, 0x3001, 0x6001}, {143, 41, 0x4001, 0x8001},
      {183, 49, 0x4009, 0x8009},
  };
  for (const Record& r : records) {
    SCOPED_TRACE(r.offset);
    EXPECT_EQ(static_cast<std::uint8_t>(bytes[r.offset]), r.code);
    EXPECT_EQ(WordAt(bytes, r.offset + 1), r.sibling);
    EXPECT_EQ(WordAt(bytes, r.offset + 3), r.link);
  }
  EXPECT_EQ(WordAt(bytes, 188), 0x3001);
  EXPECT_EQ(WordAt(bytes, 204), 0x3009);
}

TEST(ModelFile, ASavedModelLoadsBackExactly) {
  model::ContextWindow window{};
  auto english = testing_support::ModelFromSample(
      testing_support::EnglishSample(), window);
  // The model loaded over is larger: its records past the file's counts
  // become 0, its counters past the file's stay.
  auto loaded = testing_support::ModelFromSample(
      testing_support::NoiseSample(200000), window);
  ASSERT_GT(loaded->counts.used, english->counts.used);
  auto expected = std::make_unique<MarkovModel>(*english);
  std::copy(loaded->counts.counters.begin() + 1 + english->counts.used,
            loaded->counts.counters.end(),
            expected->counts.counters.begin() + 1 + english->counts.used);

  ASSERT_TRUE(Save(*english, "english"));
  ASSERT_EQ(Load("english", *loaded), DecodeStatus::Accepted);
  ExpectSameModel(*loaded, *expected);
}

TEST(ModelFile, AModelStoppedByAFullTableLoads) {
  model::ContextWindow window{};
  auto full = std::make_unique<MarkovModel>();
  ASSERT_EQ(testing_support::ReadSampleText(
                testing_support::NoiseSample(200000), *full, window),
            model::SampleStep::CapacityLimit);
  // The 5-gram that met the full table is left half-made.
  bool unlinked = false;
  for (std::size_t level = 1; level < model::Levels; ++level) {
    const auto table = model::NodeTable(*full, level);
    for (std::size_t i = 1; i <= full->nodeCount[level]; ++i) {
      unlinked = unlinked || table[i].link == 0;
    }
  }
  ASSERT_TRUE(unlinked);
  ASSERT_TRUE(Save(*full, "full"));
  auto loaded = std::make_unique<MarkovModel>();
  ASSERT_EQ(Load("full", *loaded), DecodeStatus::Accepted);
  ExpectSameModel(*loaded, *full);
}

// The offset of level-L record i in the file of m.
std::size_t RecordAt(const MarkovModel& m, std::size_t level, std::size_t i) {
  std::size_t offset = model::ModelHeaderSize;
  for (std::size_t l = 1; l < level; ++l) offset += 5u * m.nodeCount[l];
  return offset + 5u * (i - 1);
}

// The first record of level that has a sibling.
std::size_t WithSibling(const MarkovModel& m, std::size_t level) {
  const auto table = model::NodeTable(m, level);
  for (std::size_t i = 1; i <= m.nodeCount[level]; ++i) {
    if (table[i].sibling != 0) return i;
  }
  ADD_FAILURE() << "no list of two at level " << level;
  return 1;
}

TEST(ModelFile, RefusesWhatNoSaveWrites) {
  const auto m = SmallModel();
  ASSERT_TRUE(Save(*m, "small"));
  const std::string valid = Dir().Read("small");
  const std::size_t n1 = m->nodeCount[1];
  const std::size_t n2 = m->nodeCount[2];
  const std::size_t used = m->counts.used;
  const std::size_t level2 = RecordAt(*m, 2, 1);
  const std::size_t level4 = RecordAt(*m, 4, 1);
  const std::size_t lists2 = WithSibling(*m, 2);
  const std::size_t lists4 = WithSibling(*m, 4);
  const auto sibling2 = model::NodeTable(*m, 2)[lists2].sibling;
  const auto sibling4 = model::NodeTable(*m, 4)[lists4].sibling;

  using Edit = std::function<void(std::string&)>;
  struct Case {
    const char* what;
    Edit edit;
  };
  const Case cases[] = {
      {"empty file", [](std::string& b) { b.clear(); }},
      {"header only", [](std::string& b) { b.resize(10); }},
      {"one byte short", [](std::string& b) { b.pop_back(); }},
      {"one byte too many", [](std::string& b) { b.push_back(0); }},
      {"no level-1 record",
       [&](std::string& b) {
         SetWord(b, 0, 0);
         b.erase(model::ModelHeaderSize, 5 * n1);
       }},
      {"no level-2 record, level 1 unlinked",
       [](std::string& b) {
         b = std::string(model::ModelHeaderSize, '\0');
         SetWord(b, 0, 1);
         SetWord(b, 10, 1);
         b += std::string("\1\0\0\0\0", 5);
       }},
      {"842 level-1 records",
       [&](std::string& b) {
         SetWord(b, 0, 842);
         b.insert(level2, std::string(5 * (842 - n1), '\0'));
       }},
      {"13001 level-2 records",
       [&](std::string& b) {
         SetWord(b, 2, 13001);
         b.insert(RecordAt(*m, 3, 1), std::string(5 * (13001 - n2), '\0'));
       }},
      {"13001 counters",
       [&](std::string& b) {
         SetWord(b, 8, 13001);
         b += std::string(2 * (13001 - used), '\0');
       }},
      {"more counters than level-4 records",
       [&](std::string& b) {
         SetWord(b, 8, static_cast<std::uint16_t>(used + 1));
         b += std::string(2, '\0');
       }},
      {"root entry past level 1",
       [&](std::string& b) {
         SetWord(b, 10 + 2 * ('t' - 'a'), static_cast<std::uint16_t>(n1 + 1));
       }},
      {"sibling past its level",
       [&](std::string& b) {
         SetWord(b, RecordAt(*m, 2, lists2) + 1,
                 static_cast<std::uint16_t>(n2 + 1));
       }},
      {"link past the next level",
       [&](std::string& b) {
         SetWord(b, model::ModelHeaderSize + 3,
                 static_cast<std::uint16_t>(n2 + 1));
       }},
      {"code 0", [&](std::string& b) { b[level2] = 0; }},
      {"code 30", [&](std::string& b) { b[level2] = 30; }},
      {"a list that loops",
       [&](std::string& b) {
         SetWord(b, RecordAt(*m, 2, sibling2) + 1,
                 static_cast<std::uint16_t>(lists2));
       }},
      {"a code twice in one list",
       [&](std::string& b) {
         b[RecordAt(*m, 2, sibling2)] = b[RecordAt(*m, 2, lists2)];
       }},
      {"level-4 link 0", [&](std::string& b) { SetWord(b, level4 + 3, 0); }},
      {"level-4 link past used",
       [&](std::string& b) {
         SetWord(b, level4 + 3, static_cast<std::uint16_t>(used + 1));
       }},
      {"two level-4 records share a counter",
       [&](std::string& b) {
         SetWord(b, RecordAt(*m, 4, sibling4) + 3,
                 WordAt(b, RecordAt(*m, 4, lists4) + 3));
       }},
  };
  // What the refused files are read over: a model that must stay as it is.
  const auto before = SmallModel();
  auto target = SmallModel();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes = valid;
    c.edit(bytes);
    ASSERT_NE(bytes, valid);
    Dir().Write("refused", bytes);
    EXPECT_EQ(Load("refused", *target), DecodeStatus::Refused);
    ExpectSameModel(*target, *before);
    model::ModelTables fresh;
    EXPECT_EQ(Decode(bytes, fresh), DecodeStatus::Refused);
  }
  // The unedited file is accepted, so each refusal above is the edit's.
  Dir().Write("refused", valid);
  EXPECT_EQ(Load("refused", *target), DecodeStatus::Accepted);
}

// A load replaces the context index of the model it loads over with the
// loaded tree's own; a decode alone leaves the index empty.
TEST(ModelFile, ALoadBuildsTheContextIndexOfTheLoadedTree) {
  model::ContextWindow window{};
  const auto english = testing_support::ModelFromSample(
      testing_support::EnglishSample(), window);
  ASSERT_TRUE(Save(*english, "indexed"));
  auto loaded = testing_support::ModelFromSample(
      testing_support::NoiseSample(200000), window);
  ASSERT_TRUE(loaded->contextIndex.built);
  ASSERT_EQ(Load("indexed", *loaded), DecodeStatus::Accepted);
  EXPECT_TRUE(loaded->contextIndex.built);
  EXPECT_TRUE(loaded->contextIndex.slots == english->contextIndex.slots);
  EXPECT_TRUE(model::CheckInvariants(*loaded));

  model::ModelTables decoded;
  EXPECT_EQ(Decode(Dir().Read("indexed"), decoded), DecodeStatus::Accepted);
  EXPECT_FALSE(decoded.value->contextIndex.built);
}

// A file cut short anywhere, or with any word of its header at 0xFFFF, is
// refused.
TEST(ModelFile, RefusesAFileCutAtAnyLengthOrAHeaderWordAtItsMaximum) {
  ASSERT_TRUE(Save(*SmallModel(), "small"));
  const std::string valid = Dir().Read("small");
  model::ModelTables m;
  ASSERT_EQ(Decode(valid, m), DecodeStatus::Accepted);
  for (std::size_t length = 0; length < valid.size(); ++length) {
    EXPECT_EQ(Decode(valid.substr(0, length), m), DecodeStatus::Refused)
        << "length " << length;
  }
  for (std::size_t offset = 0; offset < model::ModelHeaderSize; offset += 2) {
    std::string bytes = valid;
    SetWord(bytes, offset, 0xFFFF);
    EXPECT_EQ(Decode(bytes, m), DecodeStatus::Refused) << "offset " << offset;
  }
}

// A file whose header names more than it holds is refused after its header
// and records, not read to its end: the tail of a huge file is not read.
TEST(ModelFile, ReadsNoFurtherThanItsCountsSayAndOneByte) {
  ASSERT_TRUE(Save(*SmallModel(), "small"));
  std::string bytes = Dir().Read("small");
  const std::size_t length = bytes.size();
  bytes += std::string(1 << 20, 'x');
  Dir().Write("long", bytes);
  console::File file;
  ASSERT_EQ(console::OpenFile(file, console::GivenName(Dir().Path("long")),
                              console::FileMode::Read),
            console::FileStatus::Ok);
  const model::ModelTables scratch = model::CreateModelTables();
  EXPECT_EQ(model::DecodeModel(file, *scratch.value), DecodeStatus::Refused);
  // Its blocks are read whole: at most one block past the one byte more.
  EXPECT_LE(file.position, length + 1 + 4096);
}

// A save that fails at any one system call leaves the old file byte for
// byte, and no other file beside it.
TEST(ModelFile, AReadThatFailsIsToldAsSuchNotAsARefusal) {
  ASSERT_TRUE(Save(*SmallModel(), "small"));
  for (int n = 1;; ++n) {
    ASSERT_LT(n, 100) << "the load never succeeded";
    SCOPED_TRACE(n);
    console::File file;
    ASSERT_EQ(console::OpenFile(file, console::GivenName(Dir().Path("small")),
                                console::FileMode::Read),
              console::FileStatus::Ok);
    const model::ModelTables scratch = model::CreateModelTables();
    console::FailNthCall(n);
    const DecodeStatus status = model::DecodeModel(file, *scratch.value);
    const bool failed = !console::FailurePending();
    console::FailNthCall(0);
    if (!failed) {
      EXPECT_EQ(status, DecodeStatus::Accepted);
      break;
    }
    EXPECT_EQ(status, DecodeStatus::ReadFailed);
  }
}

TEST(ModelFile, AFailedSaveKeepsTheOldFile) {
  const auto old = SmallModel();
  model::ContextWindow window{};
  const auto fresh = testing_support::ModelFromSample(
      testing_support::EnglishSample(), window);
  ASSERT_TRUE(Save(*fresh, "expected"));
  const std::string expected = Dir().Read("expected");
  std::filesystem::remove(Dir().Path("expected"));
  ASSERT_TRUE(Save(*old, "model"));
  const std::string oldBytes = Dir().Read("model");
  ASSERT_NE(oldBytes, expected);

  // The files called "model" or named after it, as a new file would be
  // while it is written.
  const auto filesInDir = [] {
    return std::count_if(
        std::filesystem::directory_iterator(Dir().Folder()),
        std::filesystem::directory_iterator(), [](const auto& entry) {
          return entry.path().filename().string().find("model") !=
                 std::string::npos;
        });
  };
  // A failure before the new file is open is an open error; any later one
  // is a write error.
  int openFailures = 0;
  int writeFailures = 0;
  for (int n = 1;; ++n) {
    ASSERT_LT(n, 200) << "the save never succeeded";
    SCOPED_TRACE(testing::Message() << "failure at call " << n);
    console::FailNthCall(n);
    const Saved saved = SaveAt(*fresh, Dir().Path("model"));
    console::FailNthCall(0);
    if (saved == Saved::Yes) break;
    ++(saved == Saved::NotOpened ? openFailures : writeFailures);
    EXPECT_EQ(Dir().Read("model"), oldBytes);
    EXPECT_EQ(filesInDir(), 1);
  }
  EXPECT_GT(openFailures, 0);
  EXPECT_GT(writeFailures, 0);
  EXPECT_EQ(Dir().Read("model"), expected);
}

TEST(ModelFile, ANameThatCannotBeWrittenIsRefusedAtOnce) {
  const auto m = SmallModel();
  EXPECT_FALSE(Save(*m, "no/such/folder/model"));
  EXPECT_EQ(SaveAt(*m, Dir().Folder().string()), Saved::NotOpened);
}

}  // namespace
