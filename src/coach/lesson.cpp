// coach/lesson.cpp: lessons that bring the letters in one at a time.
#include "coach/lesson.hpp"

#include <algorithm>

#include "console/memory.hpp"

namespace coach {

namespace {

constexpr std::string_view Punctuation = "'.";
constexpr std::uint64_t MsPerMinute = 60000;
constexpr std::uint64_t Percent = 100;

constexpr std::size_t SlotOf(model::CharCode letter) {
  return static_cast<std::size_t>(letter - model::LetterACode);
}

bool Holds(const LessonSet& set, model::CharCode letter) {
  const auto letters = std::span(set.letters).first(set.count);
  return std::find(letters.begin(), letters.end(), letter) != letters.end();
}

void Add(LessonSet& set, model::CharCode letter) {
  set.letters[set.count] = letter;
  ++set.count;
  // The last letter brings the rest of the keys of the model's text.
  if (set.count == text::LetterCount) set.punctuation = true;
}

// What a choice prepared for a lesson's codes gives: whether its lines can
// be made, and the codes they can write.  Memory too short to tell is
// taken as lines of every code: the practice tells it.
struct Prepared {
  text::ChoiceStatus status = text::ChoiceStatus::Ready;
  text::CodeSet written = text::EveryCode;
};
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
  const auto scratch = console::TakeZeroed<text::LetterOrderScratch>();
  return scratch.value != nullptr &&
         text::FindLetterOrder(m, *scratch.value, order) ==
             text::LetterOrderStatus::Found;
}

LessonPlan Checked(const model::MarkovModel& m, const Lesson& lesson) {
  return PrepareFor(m, LessonWeights(lesson), LessonCodes(lesson.set)).status ==
                 text::ChoiceStatus::NoWayOn
             ? LessonPlan::NoWayOn
             : LessonPlan::Ready;
}

bool Judged(const practice::KeyTotals& counts) {
  return practice::TimedHits(counts) >= practice::MinHitsToJudge &&
         counts.hits >= MinHitsToJudgeMisses;
}

}  // namespace

std::optional<TargetCpm> TargetOfText(std::string_view text) {
  constexpr std::size_t MaxDigits = 3;
  if (text.empty() || text.size() > MaxDigits || text[0] == '0') {
    return std::nullopt;
  }
  unsigned value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  if (value < MinTargetCpm || value > MaxTargetCpm) return std::nullopt;
  return static_cast<TargetCpm>(value);
}

std::size_t LessonSetText(const LessonSet& set,
                          std::span<char, LessonSetTextSize> out) {
  std::size_t length = 0;
  for (const model::CharCode letter : std::span(set.letters).first(set.count)) {
    out[length++] = model::CodeToChar(letter);
  }
  if (set.punctuation) {
    for (const char c : Punctuation) out[length++] = c;
  }
  return length;
}

std::optional<LessonSet> LettersOfText(std::string_view text) {
  LessonSet set;
  if (text.size() > text::LetterCount) return std::nullopt;
  for (const char c : text) {
    if (c < 'a' || c > 'z') return std::nullopt;
    const auto letter =
        static_cast<model::CharCode>(model::LetterACode + (c - 'a'));
    if (Holds(set, letter)) return std::nullopt;
    set.letters[set.count] = letter;
    ++set.count;
  }
  return set;
}

std::optional<LessonSet> LessonSetOfText(std::string_view text) {
  const bool punctuation = text.ends_with(Punctuation);
  if (punctuation) text.remove_suffix(Punctuation.size());
  std::optional<LessonSet> set = LettersOfText(text);
  if (!set || set->count == 0) return std::nullopt;
  set->punctuation = punctuation;
  return set;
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

void TrackLesson(
    LessonTrack& track, std::uint32_t minute, const LessonLine& line,
    const std::array<practice::KeyTotals, text::LetterCount>& counts) {
  // A letter new to this practice came in after the one before it.
  const std::uint32_t cameAt = track.practices == 0 ? minute : track.lastMinute;
  const LessonSet& set = line.set;
  for (const model::CharCode letter : std::span(set.letters).first(set.count)) {
    std::uint32_t& at = track.cameAt[SlotOf(letter)];
    if (at == 0) at = cameAt;
  }
  for (std::size_t i = 0; i < text::LetterCount; ++i) {
    if (counts[i].hits == 0 && counts[i].misses == 0) continue;
    LetterTrack& letter = track.letters[i];
    letter.latest[letter.practices % LessonMemory] = counts[i];
    ++letter.practices;
  }
  if (set.count >= track.latest.set.count) track.latest = line;
  ++track.practices;
  track.lastMinute = minute;
}

text::LetterOrder RecordedOrder(const LessonTrack& track) {
  LessonSet order;
  const auto add = [&order](const LessonSet& letters) {
    for (const model::CharCode c :
         std::span(letters.letters).first(letters.count)) {
      if (!Holds(order, c)) Add(order, c);
    }
  };
  add(track.latest.set);
  add(track.latest.next);
  for (model::CharCode c = model::LetterACode; order.count < text::LetterCount;
       ++c) {
    if (!Holds(order, c)) Add(order, c);
  }
  return order.letters;
}

Standing StandingOf(const practice::KeyTotals& counts, TargetCpm target) {
  const std::uint64_t timed = practice::TimedHits(counts);
  if (!Judged(counts)) return Standing::TooFewHits;
  // mean = ms / timed <= 60000 / target, without a division.
  if (counts.ms * target > MsPerMinute * timed) return Standing::TooSlow;
  if (counts.misses * Percent > MaxMissPercent * counts.hits) {
    return Standing::TooManyMisses;
  }
  return Standing::Reached;
}

Lesson PlanLesson(const LessonTrack& track, const text::LetterOrder& order,
                  TargetCpm target, text::CodeSet written) {
  Lesson lesson;
  lesson.set = track.latest.set;
  lesson.cameAt = track.cameAt;
  bool allReached = track.practices > 0;
  for (const model::CharCode letter :
       std::span(lesson.set.letters).first(lesson.set.count)) {
    const std::size_t i = SlotOf(letter);
    const LetterTrack& t = track.letters[i];
    practice::KeyTotals& judged = lesson.judged[i];
    std::uint8_t practices = 0;
    // Its latest practices, the newest first.
    const std::uint64_t kept =
        std::min<std::uint64_t>(t.practices, LessonMemory);
    for (std::uint64_t back = 0; back < kept; ++back) {
      AddCounts(judged, t.latest[(t.practices - 1 - back) % LessonMemory]);
      ++practices;
      if (practices >= JudgedPractices && Judged(judged)) break;
    }
    lesson.judgedPractices[i] = practices;
    lesson.standing[i] = text::InSet(written, letter)
                             ? StandingOf(judged, target)
                             : Standing::Unwritten;
    allReached = allReached && (lesson.standing[i] == Standing::Reached ||
                                lesson.standing[i] == Standing::Unwritten);
  }
  const auto firstOut = [&] {
    const auto it =
        std::find_if(order.begin(), order.end(),
                     [&](model::CharCode c) { return !Holds(lesson.set, c); });
    return it == order.end() ? model::NoCode : *it;
  };
  const bool started = lesson.set.count >= FirstLessonLetters;
  while (lesson.set.count < FirstLessonLetters) Add(lesson.set, firstOut());
  if (started && allReached && lesson.set.count < text::LetterCount) {
    const model::CharCode letter = firstOut();
    Add(lesson.set, letter);
    lesson.cameAt[SlotOf(letter)] = track.lastMinute;
    lesson.advanced = true;
  }
  if (lesson.set.count > FirstLessonLetters) {
    lesson.newest = lesson.set.letters[lesson.set.count - 1];
  }
  for (const model::CharCode c : order) {
    if (!Holds(lesson.set, c)) Add(lesson.toCome, c);
  }
  lesson.next = lesson.toCome.count > 0 ? lesson.toCome.letters[0] : 0;
  return lesson;
}

text::CodeSet WrittenCodes(const model::MarkovModel& m,
                           const text::ChoiceTable& table) {
  const std::span<const model::NodeRecord> contexts = model::NodeTable(m, 3);
  const std::span<const model::NodeRecord> successors =
      model::NodeTable(m, model::Levels);
  text::CodeSet written = 0;
  for (model::RecordIndex k = 1; k <= m.nodeCount[3]; ++k) {
    if (table.restricted && !table.usable[k]) continue;
    std::uint16_t before = 0;  // the threshold of the step before
    for (model::RecordIndex r = contexts[k].link; r != 0;
         r = successors[r].sibling) {
      if (table.below[r] > before) written |= text::CodeBit(successors[r].code);
      before = table.below[r];
    }
  }
  return written;
}

text::Weights LessonWeights(const Lesson& lesson, const text::Weights& base) {
  text::Weights weights = base;
  // Once every letter is in and the last has reached the target, the
  // lesson is done: its lines are the model's own.
  const bool done = lesson.set.count == text::LetterCount &&
                    lesson.newest != model::NoCode &&
                    lesson.standing[SlotOf(lesson.newest)] == Standing::Reached;
  if (lesson.newest != model::NoCode && !done) {
    weights.ofCode[lesson.newest] = text::MaxWeight;
  }
  return weights;
}

LessonPlan PlanLessonFor(const model::MarkovModel& m, const LessonTrack* track,
                         TargetCpm target, Lesson& lesson) {
  text::LetterOrder order{};
  if (!FindOrder(m, order)) return LessonPlan::NoModel;
  console::Zeroed<LessonTrack> none;  // the track of no practice
  if (track == nullptr) {
    none = console::TakeZeroed<LessonTrack>();
    if (none.value == nullptr) return LessonPlan::NoModel;
    track = none.value;
  }
  // The letters are judged by what the latest practices' lines could
  // write: a letter they cannot write holds nothing back.
  const LessonSet& practised = track->latest.set;
  const text::CodeSet written =
      practised.count == 0 ? text::EveryCode
                           : PrepareFor(m, {}, LessonCodes(practised)).written;
  lesson = PlanLesson(*track, order, target, written);
  return Checked(m, lesson);
}

LessonPlan CheckLessonFor(const model::MarkovModel& m, const Lesson& lesson) {
  text::LetterOrder order{};
  if (!FindOrder(m, order)) return LessonPlan::NoModel;
  return Checked(m, lesson);
}

}  // namespace coach
