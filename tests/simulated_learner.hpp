// Test and benchmark helper: a learner who follows a lesson from its first
// six letters to the whole keyboard, or practises with focus, on a clock of
// its own.
//
// The learner types every practice the lesson (or the focus) gives, key by
// key through the practice's own step, with a time for each key that falls
// as the learner types that letter more: by default from 900 ms a key
// toward 200 ms, a third of the way there after every 150 hits of it (a
// capital takes 250 ms more, for the shift), and a miss rate that falls
// from 16 % toward 1 %.  A pace may make some letters slower or missed more
// often, one pair slower than its letter, and each interval vary by a
// lognormal factor; its misses then come by chance, else by a sum that
// keeps them even.  Each practice's keys go to a key file as the program
// writes them, and the lesson or the focus is read back from that file
// before the next practice.  No clock of the system is read: every time
// is planted.
#pragma once

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "coach/course.hpp"
#include "coach/focus.hpp"
#include "coach/lesson.hpp"
#include "console/clock.hpp"
#include "console/keys.hpp"
#include "model/tables.hpp"
#include "practice/typing.hpp"
#include "records/key_file.hpp"
#include "records/key_reader.hpp"
#include "text/generator.hpp"
#include "text/key_lines.hpp"
#include "text/letter_order.hpp"
#include "text/random.hpp"
#include "text/weighting.hpp"

namespace testing_support {

// The learner's times, in ms, and miss rates.
struct LearnerPace {
  double firstMs = 900;      // a letter's first hit
  double bestMs = 200;       // what its time falls toward
  double hitsPerStep = 150;  // hits that take a third of the way (1 - 1/e)
  double shiftMs = 250;      // a capital's more
  double otherMs = 250;      // space, apostrophe, period
  double enterMs = 400;
  double firstMissRate = 0.16;
  double bestMissRate = 0.01;
  double missHitsPerStep = 80;
  // [letter - 'a']: its times this many times as long; its miss rate this
  // one in place of bestMissRate (when not negative).
  std::array<double, 26> slower = [] {
    std::array<double, 26> ones{};
    ones.fill(1.0);
    return ones;
  }();
  std::array<double, 26> missRate = [] {
    std::array<double, 26> none{};
    none.fill(-1.0);
    return none;
  }();
  // A pair typed this many times as long as its letter elsewhere: the
  // letter before (a small letter or ' ') and the letter due.
  char slowBefore = 0;
  char slowLetter = 0;
  double slowPair = 1.0;
  // The sigma of each interval's lognormal factor (its mean 1); 0 for none,
  // when misses are also spread evenly rather than by chance.
  double noise = 0;
  std::uint32_t seed = 1;
};

// What the learner practises.
enum class LearnerMode : std::uint8_t { Learn, Focus };

// What the learner's lessons came to.
struct LearnerRun {
  int practices = 0;    // until the lesson held every letter
  int finished = -1;    // until it was done; -1 when it never was
  std::string letters;  // in the order they came in
  // [i]: the practices typed before letters[i] came in.
  std::array<int, text::LetterCount> cameAfter{};
  bool linesInSet = true;  // every line held only the lesson's codes
  bool prepared = true;    // every practice's choice was Ready
  std::string keyLines;    // the practices' lines of the key file
  // With focus: the pairs it favoured before each practice, "xy" each.
  std::vector<std::vector<std::string>> focusPairs;
};

// The date and time minutes after at.
inline console::DateTime DateAfter(const console::DateTime& at, int minutes) {
  using namespace std::chrono;
  const sys_days day{year{at.year} / at.month / at.day};
  const sys_time<std::chrono::minutes> then =
      day + hours{at.hour} + std::chrono::minutes{at.minute + minutes};
  const sys_days thenDay = floor<days>(then);
  const year_month_day ymd{thenDay};
  const hh_mm_ss<std::chrono::minutes> time{then - thenDay};
  return {.year = static_cast<std::uint16_t>(int{ymd.year()}),
          .month = static_cast<std::uint16_t>(unsigned{ymd.month()}),
          .day = static_cast<std::uint16_t>(unsigned{ymd.day()}),
          .hour = static_cast<std::uint16_t>(time.hours().count()),
          .minute = static_cast<std::uint16_t>(time.minutes().count()),
          .second = 0};
}

// Runs the learner on m (a model with every letter): in a lesson until it
// is done, or with focus, for maxPractices at most.  The window starts at
// window.
inline LearnerRun RunSimulatedLearner(const model::MarkovModel& m,
                                      model::ContextWindow window,
                                      int maxPractices,
                                      const LearnerPace& pace = {},
                                      LearnerMode mode = LearnerMode::Learn) {
  LearnerRun run;
  auto orderScratch = std::make_unique<text::LetterOrderScratch>();
  text::LetterOrder order{};
  if (text::FindLetterOrder(m, *orderScratch, order) !=
      text::LetterOrderStatus::Found) {
    run.prepared = false;
    return run;
  }
  orderScratch.reset();
  auto scratch = std::make_unique<text::ChoiceScratch>();
  auto table = std::make_unique<text::ChoiceTable>();
  auto reader = std::make_unique<records::KeyReader>();
  auto line = std::make_unique<std::array<char, records::MaxKeyLineSize>>();
  text::RandomState random = 20261220;
  std::mt19937 chance(pace.seed);
  std::normal_distribution<double> normal(0.0, 1.0);
  std::uniform_real_distribution<double> uniform(0.0, 1.0);
  std::array<double, text::LetterCount> hitsOf{};
  std::array<double, text::LetterCount> missDebt{};
  std::uint64_t nowMs = 1000;
  // One practice every quarter of an hour from 2027-01-04 08:00.
  console::DateTime date{.year = 2027, .month = 1, .day = 4, .hour = 8};
  constexpr int PracticeMinutes = 15;
  const std::string header = "# pnt keys 1\r\n";
  records::FeedKeys(
      *reader,
      {reinterpret_cast<const std::uint8_t*>(header.data()), header.size()});
  const bool learn = mode == LearnerMode::Learn;
  while (run.practices < maxPractices || !learn) {
    if (!learn && static_cast<int>(run.focusPairs.size()) == maxPractices) {
      break;
    }
    coach::Lesson lesson;
    coach::Focus focus;
    text::CodeSet codes = text::EveryCode;
    text::Weights weights;
    if (learn) {
      lesson =
          coach::PlanLesson(reader->lesson, order, coach::DefaultTargetCpm);
      const auto letters =
          std::span(lesson.set.letters).first(lesson.set.count);
      if (run.letters.size() < letters.size()) {
        for (const model::CharCode c : letters.subspan(run.letters.size())) {
          run.cameAfter[run.letters.size()] = run.practices;
          run.letters += model::CodeToChar(c);
        }
      }
      if (lesson.done) {
        run.finished = static_cast<int>(reader->lesson.practices);
        break;
      }
      if (static_cast<int>(reader->lesson.practices) >= maxPractices) break;
      codes = coach::LessonCodes(lesson.set);
      weights = coach::LessonWeights(lesson);
    } else {
      static_cast<void>(coach::FindFocus(reader->chars, reader->pairs, focus));
      weights = focus.weights;
      std::vector<std::string> named;
      for (const coach::CodePair& pair :
           std::span(focus.pairs).first(focus.pairCount)) {
        named.push_back(
            {model::CodeToChar(pair.before), model::CodeToChar(pair.code)});
      }
      run.focusPairs.push_back(named);
    }
    if (text::PrepareChoice(m, weights, codes, *scratch, *table) !=
        text::ChoiceStatus::Ready) {
      run.prepared = false;
      return run;
    }
    auto p = std::make_unique<practice::Practice>();
    text::SentenceFlags flags = text::StartOfText;
    for (int n = 0; n < practice::LineCount; ++n) {
      console::Text text{};
      const std::uint16_t length =
          text::GenerateLine(m, *table, window, flags, random, text);
      const std::string_view shown(text.data(), length);
      practice::StartLine(*p, shown, date, nowMs);
      std::string keys(shown);
      keys += static_cast<char>(console::key::Enter);
      char before = 0;
      for (const char ch : keys) {
        const auto byte = static_cast<std::uint8_t>(ch);
        const char small =
            ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
        double ms = ch == static_cast<char>(console::key::Enter) ? pace.enterMs
                                                                 : pace.otherMs;
        if (small >= 'a' && small <= 'z') {
          const auto i = static_cast<std::size_t>(small - 'a');
          run.linesInSet =
              run.linesInSet && text::InSet(codes, model::CharCode(i + 1));
          ms = (pace.bestMs + (pace.firstMs - pace.bestMs) *
                                  std::exp(-hitsOf[i] / pace.hitsPerStep)) *
               pace.slower[i];
          if (small == pace.slowLetter && before == pace.slowBefore) {
            ms *= pace.slowPair;
          }
          if (small != ch) ms += pace.shiftMs;
          const double best =
              pace.missRate[i] >= 0 ? pace.missRate[i] : pace.bestMissRate;
          const double rate =
              best + (std::max(pace.firstMissRate, best) - best) *
                         std::exp(-hitsOf[i] / pace.missHitsPerStep);
          bool missed = false;
          if (pace.noise > 0) {
            missed = uniform(chance) < rate;
          } else {
            missDebt[i] += rate;
            missed = missDebt[i] >= 1;
            if (missed) missDebt[i] -= 1;
          }
          if (missed) {
            static_cast<void>(
                practice::TypeKey(*p, {.key = ';', .atMs = nowMs}));
          }
          hitsOf[i] += 1;
        } else if (ch != ' ' && ch != static_cast<char>(console::key::Enter)) {
          run.linesInSet = run.linesInSet && lesson.set.punctuation;
        }
        if (pace.noise > 0) {
          ms *= std::exp(pace.noise * normal(chance) -
                         pace.noise * pace.noise / 2);
        }
        before = small;
        nowMs += static_cast<std::uint64_t>(std::lround(ms));
        static_cast<void>(practice::TypeKey(*p, {.key = byte, .atMs = nowMs}));
      }
      practice::CloseLine(*p, date);
    }
    if (learn && lesson.set.count < text::LetterCount) ++run.practices;
    date = DateAfter(date, PracticeMinutes);
    std::array<char, records::LessonSetTextSize> setText{};
    std::array<char, records::LessonSetTextSize> nextText{};
    std::array<practice::KeyIndex, records::MaxFocusKeys> focusKeys{};
    for (std::size_t k = 0; k < focus.codeCount; ++k) {
      focusKeys[k] = coach::KeyOfCode(focus.codes[k]);
    }
    const records::KeyLineMode lineMode =
        learn ? records::KeyLineMode{.name = records::LearnMode,
                                     .set = {setText.data(),
                                             records::LessonSetText(lesson.set,
                                                                    setText)},
                                     .next = {nextText.data(),
                                              records::LessonSetText(
                                                  lesson.toCome, nextText)},
                                     .target = coach::DefaultTargetCpm,
                                     .figures = true}
              : records::KeyLineMode{
                    .name = records::FocusMode,
                    .focus = std::span(focusKeys).first(focus.codeCount),
                    .figures = true};
    const std::size_t size = records::KeyLine(p->keys, date, lineMode, *line);
    run.keyLines.append(line->data(), size);
    records::FeedKeys(
        *reader, {reinterpret_cast<const std::uint8_t*>(line->data()), size});
  }
  return run;
}

// A learner who has finished the letters and goes on through the course
// past them (coach/course) on the whole keyboard's model: each key's time
// falls from firstMs toward bestMs with its hits as a letter's does, times
// its kind's factor (a capital's Shift, a digit's reach to the number row,
// a symbol's both); the small letters at bestMs.  One key may grow slow
// after it was learned: from the practice after it was learned plus
// slowAfter, for slowFor practices, its time slowFactor as long.
struct CoursePace {
  double firstMs = 320;
  double bestMs = 180;
  double hitsPerStep = 60;
  double capitalFactor = 1.6;
  double punctuationFactor = 1.5;
  double digitFactor = 1.6;
  double symbolFactor = 1.7;
  double spaceMs = 150;
  double enterMs = 300;
  double missRate = 0.01;
  double noise = 0.25;
  char slowKey = 0;
  int slowAfter = 2;
  int slowFor = 6;
  double slowFactor = 2.5;
  std::uint32_t seed = 7;
};

struct CourseRun {
  int practices = 0;
  int finished = -1;           // the practice after which the course was done
  std::string keys;            // in the order they came in
  std::vector<int> cameAfter;  // [i]: practices before keys[i] came
  bool linesKept = true;       // every line held only the course's keys
  // [key]: practices the review favoured it in.
  std::array<int, practice::KeyCount> reviewed{};
  // With a slow key: the practice it grew slow at, the first and the last
  // practice of the first stretch that the review favoured it in (-1:
  // never).
  int slowFrom = -1;
  int reviewFrom = -1;
  int reviewTo = -1;
  // Each prediction: the practice it was made before, the practices it
  // told, and (once known) those it took; and the plans that told none.
  struct Told {
    int at = 0;
    int left = 0;
    int took = -1;
    std::size_t keysThen = 0;
  };
  std::vector<Told> told;
  int silent = 0;
};

// Runs the course learner on km, from window, for maxPractices at most, at
// target.
inline CourseRun RunCourseLearner(
    const model::KeyModel& km, model::KeyContext window, int maxPractices,
    const CoursePace& pace = {},
    records::TargetCpm target = coach::DefaultTargetCpm) {
  CourseRun run;
  const records::CourseKeys order =
      coach::CourseOrder(coach::SampleKeyCounts(km));
  auto reader = std::make_unique<records::KeyReader>();
  auto line = std::make_unique<std::array<char, records::MaxKeyLineSize>>();
  text::RandomState random = 20270104;
  std::mt19937 chance(pace.seed);
  std::normal_distribution<double> normal(0.0, 1.0);
  std::uniform_real_distribution<double> uniform(0.0, 1.0);
  std::array<double, practice::KeyCount> hitsOf{};
  std::uint64_t nowMs = 1000;
  console::DateTime date{.year = 2027, .month = 1, .day = 4, .hour = 8};
  const std::string header = "# pnt keys 1\r\n";
  records::FeedKeys(
      *reader,
      {reinterpret_cast<const std::uint8_t*>(header.data()), header.size()});
  records::LessonSet letters;
  for (model::CharCode c = model::LetterACode;
       letters.count < text::LetterCount; ++c) {
    records::AddLetter(letters, c);
  }
  const practice::KeyIndex slow =
      pace.slowKey != 0
          ? practice::KeyIndexOf(static_cast<std::uint8_t>(pace.slowKey))
          : practice::KeyIndex{0};
  int learnedAt = -1;
  for (; run.practices < maxPractices; ++run.practices) {
    const coach::Course course =
        coach::PlanCourse(reader->course, reader->lesson, order, target);
    const auto in = std::span(course.keys.keys).first(course.keys.count);
    for (const practice::KeyIndex k : in.subspan(run.keys.size())) {
      run.keys += static_cast<char>(practice::CharOfKey(k));
      run.cameAfter.push_back(run.practices);
      for (CourseRun::Told& t : run.told) {
        if (t.took < 0 && t.keysThen < run.keys.size()) {
          t.took = run.practices - t.at;
        }
      }
    }
    if (course.done && run.finished < 0) {
      run.finished = run.practices;
      break;
    }
    if (course.practicesLeft) {
      run.told.push_back({.at = run.practices,
                          .left = static_cast<int>(*course.practicesLeft),
                          .keysThen = run.keys.size()});
    } else if (course.next != 0) {
      ++run.silent;
    }
    if (slow != 0 && learnedAt < 0 &&
        (reader->course.learned[slow] ||
         (slow < practice::FirstCapital && reader->course.practices > 0))) {
      learnedAt = run.practices;
      run.slowFrom = learnedAt + pace.slowAfter;
    }
    for (const practice::KeyIndex k : in) {
      if (!course.review[k]) continue;
      ++run.reviewed[k];
      // The first stretch of practices that reviewed the slow key.
      if (k == slow && run.slowFrom >= 0 && run.practices >= run.slowFrom &&
          (run.reviewFrom < 0 || run.reviewTo == run.practices - 1)) {
        if (run.reviewFrom < 0) run.reviewFrom = run.practices;
        run.reviewTo = run.practices;
      }
    }
    const text::CharWeights weights = coach::CourseWeights(course);
    auto p = std::make_unique<practice::Practice>();
    for (int n = 0; n < practice::LineCount; ++n) {
      console::Text text{};
      const std::uint16_t length =
          text::GenerateKeyLine(km, window, random, text, &weights, true);
      const std::string_view shown(text.data(), length);
      practice::StartLine(*p, shown, date, nowMs);
      std::string typed(shown);
      typed += static_cast<char>(console::key::Enter);
      for (const char ch : typed) {
        const auto byte = static_cast<std::uint8_t>(ch);
        const practice::KeyIndex key = practice::KeyIndexOf(byte);
        double ms = pace.bestMs;
        if (ch == ' ') {
          ms = pace.spaceMs;
        } else if (ch == static_cast<char>(console::key::Enter)) {
          ms = pace.enterMs;
        } else if (records::IsCourseKey(key)) {
          run.linesKept = run.linesKept && weights[byte] != 0;
          const coach::Stage stage = coach::StageOf(key);
          const double factor =
              stage == coach::Stage::Capitals      ? pace.capitalFactor
              : stage == coach::Stage::Punctuation ? pace.punctuationFactor
              : stage == coach::Stage::Digits      ? pace.digitFactor
              : stage == coach::Stage::Symbols     ? pace.symbolFactor
                                                   : pace.punctuationFactor;
          ms = (pace.bestMs + (pace.firstMs - pace.bestMs) *
                                  std::exp(-hitsOf[key] / pace.hitsPerStep)) *
               factor;
          hitsOf[key] += 1;
        }
        if (key == slow && run.slowFrom >= 0 && run.practices >= run.slowFrom &&
            run.practices < run.slowFrom + pace.slowFor) {
          ms *= pace.slowFactor;
        }
        if (ch != static_cast<char>(console::key::Enter) &&
            uniform(chance) < pace.missRate) {
          static_cast<void>(
              practice::TypeKey(*p, {.key = 0x01, .atMs = nowMs}));
        }
        ms *=
            std::exp(pace.noise * normal(chance) - pace.noise * pace.noise / 2);
        nowMs += static_cast<std::uint64_t>(std::lround(ms));
        static_cast<void>(practice::TypeKey(*p, {.key = byte, .atMs = nowMs}));
      }
      practice::CloseLine(*p, date);
    }
    date = DateAfter(date, 15);
    std::array<char, records::LessonSetTextSize> setText{};
    std::array<char, records::CourseKeysTextSize> keysText{};
    std::array<char, records::CourseKeysTextSize> aheadText{};
    std::array<char, records::CourseKeysTextSize> heldText{};
    std::array<char, records::CourseKeysTextSize> reviewText{};
    records::CourseKeys held;
    for (const practice::KeyIndex k : in) {
      if (course.held[k]) records::AddKey(held, k);
    }
    const records::KeyLineMode mode{
        .name = records::LearnMode,
        .set = {setText.data(), records::LessonSetText(letters, setText)},
        .next = {},
        .target = target,
        .keys = {keysText.data(),
                 records::CourseKeysText(course.keys, keysText)},
        .ahead = {aheadText.data(),
                  records::CourseKeysText(course.toCome, aheadText)},
        .held = {heldText.data(), records::CourseKeysText(held, heldText)},
        .review = {
            reviewText.data(),
            records::CourseKeysText(coach::ReviewedKeys(course), reviewText)}};
    const std::size_t size = records::KeyLine(p->keys, date, mode, *line);
    records::FeedKeys(
        *reader, {reinterpret_cast<const std::uint8_t*>(line->data()), size});
  }
  return run;
}

}  // namespace testing_support
