// coach/lesson.cpp: lessons that bring the letters in one at a time.
#include "coach/lesson.hpp"

#include <algorithm>

#include "console/memory.hpp"
#include "console/time_units.hpp"
#include "practice/evidence.hpp"

namespace coach {

namespace {

using console::MsPerMinute;
using records::AddLetter;
using records::HoldsLetter;
using records::LessonMemory;
using records::LessonSet;
using records::LessonTrack;
using records::LetterSlot;
using records::LetterTrack;
using records::TargetCpm;

constexpr std::uint64_t Percent = 100;

// What a choice prepared for a lesson's codes gives: whether its lines can
// be made, and the codes they can write.  Memory too short to tell is
// taken as lines of every code: the practice tells it.
struct Prepared {
  text::ChoiceStatus status = text::ChoiceStatus::Ready;
  text::CodeSet written = text::EveryCode;
};
// When the status is not Ready, no code counts as written. PlanLesson then sees each practised
// letter as Unwritten, so the lesson brings in another letter instead of standing still.
Prepared PrepareFor(const model::MarkovModel& m, const text::Weights& weights,
                    text::CodeSet codes) {
  const auto scratch = console::TakeZeroed<text::ChoiceScratch>();
  const auto table = console::TakeZeroed<text::ChoiceTable>();
  if (scratch.value == nullptr || table.value == nullptr) return {};
  Prepared p;
  p.status =
      text::PrepareChoice(m, weights, codes, *scratch.value, *table.value);
  p.written = p.status == text::ChoiceStatus::Ready
                  ? WrittenCodes(m, *table.value)
                  : text::CodeSet{0};
  return p;
}

// The order of m's letters into order; false without one.
bool FindOrder(const model::MarkovModel& m, text::LetterOrder& order) {
  // Lack of memory and lack of an order both come out as false, and the callers turn either into
  // NoModel.
  const auto scratch = console::TakeZeroed<text::LetterOrderScratch>();
  return scratch.value != nullptr &&
         text::FindLetterOrder(m, *scratch.value, order) ==
             text::LetterOrderStatus::Found;
}

// Only NoWayOn is passed on; any other status of the choice counts as Ready.
LessonPlan Checked(const model::MarkovModel& m, const Lesson& lesson) {
  return PrepareFor(m, LessonWeights(lesson), LessonCodes(lesson.set)).status ==
                 text::ChoiceStatus::NoWayOn
             ? LessonPlan::NoWayOn
             : LessonPlan::Ready;
}

// The counts of a letter's latest practices, the newest first, from the
// back-th.
const practice::KeyTotals& Latest(const LetterTrack& t, std::uint64_t back) {
  // latest is a ring: the practice numbered p, counted from 0, lies in slot p % LessonMemory, and
  // back = 0 is number practices - 1. back must be below Kept(t); with no practices the unsigned
  // subtraction would wrap round.
  return t.latest[(t.practices - 1 - back) % LessonMemory];
}

// A letter's latest practices that count: its last LessonMemory.
std::uint64_t Kept(const LetterTrack& t) {
  return std::min<std::uint64_t>(t.practices, LessonMemory);
}

}  // namespace

// Unwritten counts like Reached, since a letter the lines cannot write could never gather the hits
// to pass. Callers that want to know whether a letter passed by itself give held as false.
bool LetsNextIn(Standing s, bool held) {
  return held || s == Standing::Reached || s == Standing::Unwritten;
}

// A target of 175 characters a minute allows 60000 / 175, about 343 ms a character. The target
// must not be 0.
double TargetMs(TargetCpm target) {
  return static_cast<double>(MsPerMinute) / static_cast<double>(target);
}

// Adds to what all already holds, so PlanLesson can run it over several letters to get one sum. An
// n beyond the practices kept is cut to them.
void AddLatest(const LetterTrack& t, practice::KeyTotals& all,
               std::uint64_t n) {
  for (std::uint64_t back = 0; back < std::min<std::uint64_t>(Kept(t), n);
       ++back) {
    AddCounts(all, Latest(t, back));
  }
}

// judged is added to and not cleared, so it must come in as zero; practices is reset here. A
// letter with no practices leaves the loop unentered and stays TooFewHits.
Standing JudgeLatest(const LetterTrack& t, double limitMs, double priorRate,
                     practice::KeyTotals& judged, std::uint8_t& practices) {
  Standing standing = Standing::TooFewHits;
  practices = 0;
  for (std::uint64_t back = 0; back < Kept(t); ++back) {
    AddCounts(judged, Latest(t, back));
    ++practices;
    // Waits for three practices, or for the last one kept if there are fewer. With two kept the
    // letter is judged once, after the second; with five it is judged after the third, then after
    // the fourth and fifth if still undecided.
    if (practices < JudgedPractices && back + 1 < Kept(t)) continue;
    standing = StandingAt(judged, limitMs, priorRate);
    // Stopping here keeps older practices out of judged, so its counts are exactly those the
    // standing rests on.
    if (standing != Standing::TooFewHits) break;
  }
  return standing;
}

text::CodeSet LessonCodes(const LessonSet& set) {
  text::CodeSet codes = text::CodeBit(model::SpaceCode);
  for (const model::CharCode letter : std::span(set.letters).first(set.count)) {
    codes |= text::CodeBit(letter);
  }
  if (set.punctuation) {
    codes |=
        text::CodeBit(model::ApostropheCode) | text::CodeBit(model::PeriodCode);
  }
  return codes;
}

// Gives each letter once: the set is used to skip letters already added, and the alphabetical pass
// fills what is left, so the result is a full order even for an empty track.
text::LetterOrder RecordedOrder(const LessonTrack& track) {
  LessonSet order;
  const auto add = [&order](const LessonSet& letters) {
    for (const model::CharCode c :
         std::span(letters.letters).first(letters.count)) {
      if (!HoldsLetter(order, c)) AddLetter(order, c);
    }
  };
  add(track.latest.set);
  add(track.latest.next);
  for (model::CharCode c = model::LetterACode; order.count < text::LetterCount;
       ++c) {
    if (!HoldsLetter(order, c)) AddLetter(order, c);
  }
  return order.letters;
}

Standing StandingOf(const practice::KeyTotals& counts, TargetCpm target,
                    double priorRate) {
  return StandingAt(counts, TargetMs(target), priorRate);
}

Standing StandingAt(const practice::KeyTotals& counts, double limitMs,
                    double priorRate) {
  // Without bounds for the time, the misses are not looked at, however many there are.
  const std::optional<practice::Bounds> time = practice::MeanBounds(counts);
  if (!time) return Standing::TooFewHits;
  // As a fraction: 3 in 100 is 0.03, so a miss rate is bad at 0.06. For a time limit of 343 ms the
  // bad limit is about 429 ms.
  const double limit = static_cast<double>(MaxMissPercent) / Percent;
  const practice::Verdict slow =
      practice::Judge(*time, limitMs, BadTimeAt * limitMs);
  const practice::Verdict misses =
      practice::Judge(practice::MissBounds(counts, priorRate, PriorHits), limit,
                      BadMissesAt * limit);
  // Time is checked before misses, so a letter that fails on both is reported as TooSlow.
  if (slow == practice::Verdict::Over) return Standing::TooSlow;
  if (misses == practice::Verdict::Over) return Standing::TooManyMisses;
  // Both figures must pass. If one is under and the other still undecided, the letter stays
  // TooFewHits and JudgeLatest goes on to older practices.
  if (slow == practice::Verdict::Under && misses == practice::Verdict::Under) {
    return Standing::Reached;
  }
  return Standing::TooFewHits;
}

Lesson PlanLesson(const LessonTrack& track, const text::LetterOrder& order,
                  TargetCpm target, text::CodeSet written) {
  Lesson lesson;
  lesson.set = track.latest.set;
  lesson.cameAt = track.cameAt;
  // The span keeps the length it has here, so letters added to the set further down are not
  // judged.
  const auto letters = std::span(lesson.set.letters).first(lesson.set.count);
  // The prior: the misses of every letter's latest practices.
  practice::KeyTotals all;
  for (const model::CharCode letter : letters) {
    AddLatest(track.letters[LetterSlot(letter)], all);
  }
  // Four misses in 200 hits give 0.02. With no hits yet, the allowed rate of 0.03 stands in and
  // the division by zero is avoided.
  lesson.missRate =
      all.hits == 0
          ? static_cast<double>(MaxMissPercent) / static_cast<double>(Percent)
          : static_cast<double>(all.misses) / static_cast<double>(all.hits);
  // Without a practice nothing has been shown, so no letter comes in beyond the first six.
  bool allGoOn = track.practices > 0;
  for (const model::CharCode letter : letters) {
    const std::size_t i = LetterSlot(letter);
    const LetterTrack& t = track.letters[i];
    Standing& standing = lesson.standing[i];
    standing = JudgeLatest(t, TargetMs(target), lesson.missRate,
                           lesson.judged[i], lesson.judgedPractices[i]);
    // This overrides whatever the counts said, and must come before held is worked out, so that an
    // unwritten letter is not held.
    if (!text::InSet(written, letter)) standing = Standing::Unwritten;
    lesson.held[i] =
        t.practices >= HoldPractices && !LetsNextIn(standing, false);
    // A held letter passes here, which is how the lesson gets past a letter that stays slow.
    allGoOn = allGoOn && LetsNextIn(standing, lesson.held[i]);
  }
  // Gives NoCode once the set has all of order; both loops below check the count before they call
  // it.
  const auto firstOut = [&] {
    const auto it = std::find_if(
        order.begin(), order.end(),
        [&](model::CharCode c) { return !HoldsLetter(lesson.set, c); });
    return it == order.end() ? model::NoCode : *it;
  };
  // Taken before the set is filled up. A set that had fewer than six letters is only filled this
  // time, even if all its letters passed.
  const bool started = lesson.set.count >= FirstLessonLetters;
  // A line of fewer letters (written by hand or by another program) is
  // filled up to the first ones, which came with the lesson's first
  // practice.
  while (lesson.set.count < FirstLessonLetters) {
    const model::CharCode letter = firstOut();
    AddLetter(lesson.set, letter);
    lesson.cameAt[LetterSlot(letter)] = track.firstMinute;
  }
  if (started && allGoOn) {
    // The newest reached the target in its first practice: two come.
    const std::size_t last =
        LetterSlot(lesson.set.letters[lesson.set.count - 1]);
    // With seven letters, the newest typed in one practice and Reached, two more come and the set
    // has nine. The starting letters do not count as newest, so from six letters only one comes.
    // The loop's own check stops it at one when a single letter is left.
    const std::size_t step = lesson.set.count > FirstLessonLetters &&
                                     track.letters[last].practices == 1 &&
                                     lesson.standing[last] == Standing::Reached
                                 ? FastStep
                                 : 1;
    for (std::size_t n = 0; n < step && lesson.set.count < text::LetterCount;
         ++n) {
      const model::CharCode letter = firstOut();
      AddLetter(lesson.set, letter);
      lesson.cameAt[LetterSlot(letter)] = track.lastMinute;
      ++lesson.cameIn;
    }
  }
  lesson.advanced = lesson.cameIn > 0;
  // Read after the additions, so a letter that has just come in is the newest.
  if (lesson.set.count > FirstLessonLetters) {
    lesson.newest = lesson.set.letters[lesson.set.count - 1];
  }
  for (const model::CharCode c : order) {
    if (!HoldsLetter(lesson.set, c)) AddLetter(lesson.toCome, c);
  }
  lesson.next = lesson.toCome.count > 0 ? lesson.toCome.letters[0] : 0;
  // A letter that has just come in still has the default standing, TooFewHits, so the plan that
  // brings the last letter is not yet done. held is given as false, so a held letter lets others
  // in but keeps the lesson from ending.
  lesson.done =
      lesson.set.count == text::LetterCount &&
      std::all_of(lesson.set.letters.begin(), lesson.set.letters.end(),
                  [&](model::CharCode c) {
                    return LetsNextIn(lesson.standing[LetterSlot(c)], false);
                  });
  return lesson;
}

text::CodeSet WrittenCodes(const model::MarkovModel& m,
                           const text::ChoiceTable& table) {
  const std::span<const model::NodeRecord> contexts =
      model::NodeTable(m, model::ContextLevel);
  const std::span<const model::NodeRecord> successors =
      model::NodeTable(m, model::Levels);
  text::CodeSet written = 0;
  // Records count from 1, and index 0 ends a list, so the last index is nodeCount itself.
  for (model::RecordIndex k = 1; k <= m.nodeCount[model::ContextLevel]; ++k) {
    // usable is consulted only for a restricted table; otherwise each context is taken.
    if (table.restricted && !table.usable[k]) continue;
    std::uint16_t before = 0;  // the threshold of the step before
    for (model::RecordIndex r = contexts[k].link; r != 0;
         r = successors[r].sibling) {
      // The thresholds run up along a context's list, and a step's share is the rise from the one
      // before. With 10, 10, 25 the second step has no share and cannot be drawn. One context that
      // gives a code a share is enough.
      if (table.below[r] > before) written |= text::CodeBit(successors[r].code);
      before = table.below[r];
    }
  }
  return written;
}

text::Weights LessonWeights(const Lesson& lesson, const text::Weights& base) {
  text::Weights weights = base;
  if (lesson.done) return weights;
  const auto letters = std::span(lesson.set.letters).first(lesson.set.count);
  for (std::size_t n = 0; n < letters.size(); ++n) {
    const std::size_t i = LetterSlot(letters[n]);
    // Relies on the set being in the order the letters came in: the first six places are the
    // starting letters.
    const bool cameIn = n >= FirstLessonLetters;
    // Only letters that came in later get MostWeight. A starting letter that is held and still
    // undecided falls to the branch below and gets MaxWeight, and one not held keeps its base
    // weight.
    if (cameIn && lesson.standing[i] == Standing::TooFewHits) {
      weights.ofCode[letters[n]] = text::MostWeight;
      weights.most = text::MostWeight;
    } else if ((cameIn || lesson.held[i]) &&
               !LetsNextIn(lesson.standing[i], false)) {
      // The larger value is kept, so a stronger weight already in base is not lowered.
      weights.ofCode[letters[n]] =
          std::max(weights.ofCode[letters[n]], text::MaxWeight);
    }
  }
  return weights;
}

LessonPlan PlanLessonFor(const model::MarkovModel& m, const LessonTrack* track,
                         TargetCpm target, Lesson& lesson) {
  text::LetterOrder order{};
  // Comes before anything is written to lesson, as does the memory check below, so NoModel leaves
  // the caller's lesson untouched.
  if (!FindOrder(m, order)) return LessonPlan::NoModel;
  // Declared outside the branch because track may point into it until the end of the function.
  console::Zeroed<LessonTrack> none;  // the track of no practice
  if (track == nullptr) {
    none = console::TakeZeroed<LessonTrack>();
    if (none.value == nullptr) return LessonPlan::NoModel;
    track = none.value;
  }
  // The letters are judged by what the latest practices' lines could
  // write: a letter they cannot write holds nothing back.
  const LessonSet& practised = track->latest.set;
  // This is about the letters already practised, not those about to come. Before the first
  // practice there are no such lines, so no letter is marked Unwritten.
  const text::CodeSet written =
      practised.count == 0 ? text::EveryCode
                           : PrepareFor(m, {}, LessonCodes(practised)).written;
  lesson = PlanLesson(*track, order, target, written);
  // Checks the new set with its new weights, which the preparation above did not cover. lesson is
  // already filled in when this gives NoWayOn.
  return Checked(m, lesson);
}

// The order found is not used further; it only tells NoModel from the rest, and lesson is not
// planned again.
LessonPlan CheckLessonFor(const model::MarkovModel& m, const Lesson& lesson) {
  text::LetterOrder order{};
  if (!FindOrder(m, order)) return LessonPlan::NoModel;
  return Checked(m, lesson);
}

}  // namespace coach
