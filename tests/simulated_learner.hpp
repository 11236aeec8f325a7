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

#include "coach/focus.hpp"
#include "coach/lesson.hpp"
#include "console/clock.hpp"
#include "console/keys.hpp"
#include "model/tables.hpp"
#include "practice/typing.hpp"
#include "records/key_file.hpp"
#include "records/key_reader.hpp"
#include "text/generator.hpp"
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

}  // namespace testing_support
