// fuzz/lesson_fuzz.cpp: the lesson planned from a key file of arbitrary
// bytes.
//
// The first byte of an input sets the size of the blocks the key file is
// fed in, the second the lesson's target and whether the letters are judged
// by what the latest practice's lines could write; the rest is the key
// file.  The lesson must read the same in blocks as at once, never take a
// letter back from the latest practice's, hold each letter once, in the set
// or still to come, bring the punctuation with the last letter, and weigh
// its lines within the weights' bounds.
#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "coach/lesson.hpp"
#include "fuzz/fuzz_check.hpp"
#include "fuzz/view_input.hpp"
#include "model/tables.hpp"
#include "records/key_reader.hpp"
#include "records/lesson_record.hpp"
#include "text/letter_order.hpp"
#include "text/weighting.hpp"

namespace {

bool SameSet(const records::LessonSet& a, const records::LessonSet& b) {
  return a.count == b.count && a.punctuation == b.punctuation &&
         std::equal(a.letters.begin(), a.letters.begin() + a.count,
                    b.letters.begin());
}

// The set's letters, each a letter and none twice, as bits of their codes.
text::CodeSet LettersOf(const records::LessonSet& set) {
  FUZZ_CHECK(set.count <= text::LetterCount);
  text::CodeSet bits = 0;
  for (const model::CharCode letter : std::span(set.letters).first(set.count)) {
    FUZZ_CHECK(letter >= model::LetterACode &&
               letter < model::LetterACode + text::LetterCount);
    FUZZ_CHECK(!text::InSet(bits, letter));
    bits |= text::CodeBit(letter);
  }
  return bits;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  const std::optional<fuzz::ViewInput> in = fuzz::ReadViewInput(data, size);
  if (!in) return 0;
  const std::span<const std::uint8_t> file = in->file;
  const auto target = static_cast<records::TargetCpm>(
      records::MinTargetCpm +
      in->second % (records::MaxTargetCpm - records::MinTargetCpm + 1));
  const bool byLatest = (in->first & 1u) != 0;

  auto whole = std::make_unique<records::KeyReader>();
  records::FeedKeys(*whole, file);
  records::FinishKeys(*whole);
  auto blocks = std::make_unique<records::KeyReader>();
  for (std::size_t at = 0; at < file.size(); at += in->block) {
    records::FeedKeys(*blocks,
                      file.subspan(at, std::min(in->block, file.size() - at)));
  }
  records::FinishKeys(*blocks);

  const records::LessonTrack& track = whole->lesson;
  const text::CodeSet written = byLatest && track.latest.set.count > 0
                                    ? coach::LessonCodes(track.latest.set)
                                    : text::EveryCode;
  const text::LetterOrder order = coach::RecordedOrder(track);
  const coach::Lesson lesson = coach::PlanLesson(track, order, target, written);
  const coach::Lesson again = coach::PlanLesson(
      blocks->lesson, coach::RecordedOrder(blocks->lesson), target, written);
  FUZZ_CHECK(SameSet(lesson.set, again.set));
  FUZZ_CHECK(SameSet(lesson.toCome, again.toCome));
  FUZZ_CHECK(lesson.next == again.next && lesson.done == again.done &&
             lesson.cameIn == again.cameIn);

  // The order holds every letter once.
  text::CodeSet ordered = 0;
  for (const model::CharCode letter : order) {
    FUZZ_CHECK(letter >= model::LetterACode &&
               letter < model::LetterACode + text::LetterCount);
    ordered |= text::CodeBit(letter);
  }
  FUZZ_CHECK(static_cast<std::size_t>(std::popcount(ordered)) ==
             text::LetterCount);

  // Every letter once, in the set or to come; none taken back.
  const text::CodeSet inSet = LettersOf(lesson.set);
  const text::CodeSet toCome = LettersOf(lesson.toCome);
  FUZZ_CHECK((inSet & toCome) == 0);
  FUZZ_CHECK((inSet | toCome) == ordered);
  FUZZ_CHECK((LettersOf(track.latest.set) & ~inSet) == 0);
  FUZZ_CHECK(lesson.set.count >=
             std::min(coach::FirstLessonLetters, text::LetterCount));
  FUZZ_CHECK(lesson.next ==
             (lesson.toCome.count > 0 ? lesson.toCome.letters[0] : 0));
  FUZZ_CHECK(lesson.set.count < text::LetterCount || lesson.set.punctuation);
  FUZZ_CHECK(!lesson.done || lesson.set.count == text::LetterCount);
  FUZZ_CHECK(lesson.cameIn <= coach::FastStep);
  FUZZ_CHECK(lesson.advanced == (lesson.cameIn > 0));

  // The lines write the set's letters and space, and are weighed within
  // the weights' bounds.
  const text::CodeSet codes = coach::LessonCodes(lesson.set);
  FUZZ_CHECK((codes & inSet) == inSet && text::InSet(codes, model::SpaceCode));
  const auto weights =
      std::make_unique<text::Weights>(coach::LessonWeights(lesson));
  FUZZ_CHECK(weights->most >= text::MaxWeight &&
             weights->most <= text::MostWeight);
  for (const text::Weight w : weights->ofCode) FUZZ_CHECK(w <= weights->most);
  return 0;
}
