// coach/course.cpp: the course past the letters.
#include "coach/course.hpp"

#include <algorithm>
#include <string_view>

#include "console/real_math.hpp"
#include "text/weighting.hpp"

namespace coach {

namespace {

using practice::KeyIndex;
using records::CourseKeys;
using records::HoldsKey;

constexpr std::string_view PunctuationKeys = ",-\"?;:!()";
constexpr std::string_view Openers = "([{";
constexpr std::string_view Closers = ")]}";

// The closer of an opening bracket; 0 for any other character.
char CloserOf(char c) {
  const std::size_t at = Openers.find(c);
  return at == std::string_view::npos ? char{0} : Closers[at];
}

std::size_t PlaceOf(const CourseKeys& order, KeyIndex key, std::size_t n) {
  const auto in = std::span(order.keys).first(order.count);
  const auto at = std::find(in.begin(), in.end(), key);
  return at == in.end() ? n : static_cast<std::size_t>(at - in.begin());
}

// Whether a learned key, against limitMs, is to be reviewed by its latest
// ReviewPractices: surely over the target by far, or reviewed in the
// latest practice and not yet back at it.
bool Reviewed(const records::CourseTrack& track, KeyIndex key, double limitMs,
              double missRate) {
  practice::KeyTotals judged;
  AddLatest(track.tracks[key], judged, ReviewPractices);
  const Standing s = StandingAt(judged, limitMs, missRate);
  if (track.inReview[key]) return s != Standing::Reached;
  return s == Standing::TooManyMisses ||
         (s == Standing::TooSlow && StandingAt(judged, BadTimeAt * limitMs,
                                               missRate) == Standing::TooSlow);
}

}  // namespace

Stage StageOf(KeyIndex key) {
  const auto c = static_cast<char>(practice::CharOfKey(key));
  if ((c >= 'a' && c <= 'z') || c == '\'' || c == '.') return Stage::Letters;
  if (c >= 'A' && c <= 'Z') return Stage::Capitals;
  if (c >= '0' && c <= '9') return Stage::Digits;
  if (PunctuationKeys.find(c) != std::string_view::npos) {
    return Stage::Punctuation;
  }
  return Stage::Symbols;
}

KeyCharCounts SampleKeyCounts(const model::KeyModel& m) {
  KeyCharCounts counts{};
  const model::KeySlot* slot = model::FindKeyContext(m, 0, 0);
  if (slot == nullptr) return counts;
  std::uint32_t below = 0;
  for (const model::KeySuccessor& s :
       std::span(m.orders[0].successors.value + slot->first, slot->count)) {
    counts[s.key & model::KeyCharMask] += s.through - below;
    below = s.through;
  }
  return counts;
}

CourseKeys CourseOrder(const KeyCharCounts& counts) {
  CourseKeys order;
  for (const char c : std::string_view("'.")) {
    if (counts[static_cast<std::size_t>(c)] != 0) {
      AddKey(order, practice::KeyIndexOf(static_cast<std::uint8_t>(c)));
    }
  }
  for (auto stage = static_cast<std::size_t>(Stage::Capitals);
       stage < StageCount; ++stage) {
    std::array<std::uint8_t, 128> bytes{};
    std::size_t n = 0;
    for (std::uint8_t c = '!'; c <= '~'; ++c) {
      const KeyIndex key = practice::KeyIndexOf(c);
      const bool closer =
          Closers.find(static_cast<char>(c)) != std::string_view::npos &&
          counts[static_cast<std::size_t>(
              Openers[Closers.find(static_cast<char>(c))])] != 0;
      if (counts[c] != 0 && static_cast<std::size_t>(StageOf(key)) == stage &&
          !closer) {
        bytes[n++] = c;
      }
    }
    // The most frequent first, and among as frequent the lower byte: the
    // order a stable sort keeps, with no buffer to take.
    std::sort(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n),
              [&](std::uint8_t a, std::uint8_t b) {
                return counts[a] != counts[b] ? counts[a] > counts[b] : a < b;
              });
    for (const std::uint8_t c : std::span(bytes).first(n)) {
      AddKey(order, practice::KeyIndexOf(c));
      const char closer = CloserOf(static_cast<char>(c));
      if (closer != 0 && counts[static_cast<std::size_t>(closer)] != 0) {
        AddKey(order, practice::KeyIndexOf(static_cast<std::uint8_t>(closer)));
      }
    }
  }
  return order;
}

double KeyFactor(std::size_t place, std::size_t count) {
  if (count <= 1) return FirstKeyFactor;
  const double along = static_cast<double>(std::min(place, count - 1)) /
                       static_cast<double>(count - 1);
  return FirstKeyFactor - (FirstKeyFactor - LastKeyFactor) * along;
}

double KeyLimitMs(std::size_t place, std::size_t count,
                  std::optional<double> medianMs, records::TargetCpm target) {
  return KeyFactor(place, count) * medianMs.value_or(TargetMs(target));
}

std::optional<std::uint32_t> PracticesLeft(std::span<const std::uint64_t> steps,
                                           std::uint64_t practices) {
  if (steps.size() < FitSteps) return std::nullopt;
  const auto latest = steps.last(std::min(steps.size(), FitWindow));
  const auto n = static_cast<double>(latest.size());
  double sumX = 0;
  double sumY = 0;
  for (std::size_t i = 0; i < latest.size(); ++i) {
    sumX += static_cast<double>(i);
    sumY += static_cast<double>(latest[i]);
  }
  const double meanX = sumX / n;
  const double meanY = sumY / n;
  double xx = 0;
  double xy = 0;
  for (std::size_t i = 0; i < latest.size(); ++i) {
    const double dx = static_cast<double>(i) - meanX;
    xx += dx * dx;
    xy += dx * (static_cast<double>(latest[i]) - meanY);
  }
  const double slope = xy / xx;
  double squares = 0;
  for (std::size_t i = 0; i < latest.size(); ++i) {
    const double miss = static_cast<double>(latest[i]) -
                        (meanY + slope * (static_cast<double>(i) - meanX));
    squares += miss * miss;
  }
  if (squares / n > MaxFitError * MaxFitError) return std::nullopt;
  const double ahead =
      meanY + slope * (n - meanX) - static_cast<double>(practices);
  if (ahead < 0.5) return std::nullopt;  // overdue: the fit no longer holds
  return static_cast<std::uint32_t>(console::RoundedWhole(ahead));
}

Course PlanCourse(const records::CourseTrack& track,
                  const records::LessonTrack& letters, const CourseKeys& order,
                  records::TargetCpm target) {
  Course c;
  const bool started = track.practices > 0 && track.keys.count > 0;
  if (started) {
    c.keys = track.keys;
  } else {
    for (const KeyIndex key : std::span(order.keys).first(order.count)) {
      if (StageOf(key) == Stage::Letters) AddKey(c.keys, key);
    }
  }
  std::array<practice::KeyTotals, text::LetterCount> ofLetters{};
  for (std::size_t i = 0; i < text::LetterCount; ++i) {
    AddLatest(letters.letters[i], ofLetters[i]);
    ofLetters[i].misses = 0;  // their times alone: a cost without misses
  }
  c.medianMs = practice::MedianCostMs(ofLetters);
  const auto in = std::span(c.keys.keys).first(c.keys.count);
  practice::KeyTotals all;
  for (const KeyIndex key : in) AddLatest(track.tracks[key], all);
  c.missRate = all.hits == 0 ? static_cast<double>(MaxMissPercent) / 100.0
                             : static_cast<double>(all.misses) /
                                   static_cast<double>(all.hits);
  bool allGoOn = true;
  for (const KeyIndex key : in) {
    c.limitMs[key] = KeyLimitMs(PlaceOf(order, key, c.keys.count), order.count,
                                c.medianMs, target);
    std::uint8_t practices = 0;
    const bool learned = track.learned[key];
    c.learned[key] = learned;
    c.standing[key] = JudgeLatest(track.tracks[key], c.limitMs[key], c.missRate,
                                  c.judged[key], practices);
    c.held[key] = !learned && !LetsNextIn(c.standing[key], false) &&
                  HoldsKey(track.keys, key) &&
                  track.practices >= track.cameAfter[key] + HoldPractices;
    c.review[key] = learned && Reviewed(track, key, c.limitMs[key], c.missRate);
    allGoOn = allGoOn && (learned || LetsNextIn(c.standing[key], c.held[key]));
  }
  for (KeyIndex key = practice::FirstSmall; key < practice::FirstCapital;
       ++key) {
    c.limitMs[key] = TargetMs(target);
    std::uint8_t practices = 0;
    c.standing[key] = JudgeLatest(track.tracks[key], c.limitMs[key], c.missRate,
                                  c.judged[key], practices);
    c.review[key] = started && Reviewed(track, key, c.limitMs[key], c.missRate);
  }
  // The course's first practice brings its first key in: the lesson
  // before it was done.
  allGoOn = allGoOn || !started;
  const auto firstOut = [&] {
    const auto keys = std::span(order.keys).first(order.count);
    const auto it = std::find_if(keys.begin(), keys.end(), [&](KeyIndex k) {
      return !HoldsKey(c.keys, k);
    });
    return it == keys.end() ? KeyIndex{0} : *it;
  };
  if (allGoOn) {
    if (const KeyIndex key = firstOut(); key != 0) {
      AddKey(c.keys, key);
      ++c.cameIn;
      const char closer = CloserOf(static_cast<char>(practice::CharOfKey(key)));
      const KeyIndex after = firstOut();
      if (closer != 0 && after != 0 &&
          practice::CharOfKey(after) == static_cast<std::uint8_t>(closer)) {
        AddKey(c.keys, after);
        ++c.cameIn;
      }
    }
  }
  for (const KeyIndex key : std::span(order.keys).first(order.count)) {
    if (!HoldsKey(c.keys, key)) AddKey(c.toCome, key);
  }
  c.next = c.toCome.count > 0 ? c.toCome.keys[0] : KeyIndex{0};
  const auto now = std::span(c.keys.keys).first(c.keys.count);
  c.done = c.toCome.count == 0 &&
           std::all_of(now.begin(), now.end(), [&](KeyIndex k) {
             return c.standing[k] == Standing::Reached;
           });
  if (c.next != 0 && started) {
    // The steps: the practice after which each group of keys came in.
    std::array<std::uint64_t, records::MaxCourseKeys> steps{};
    std::size_t n = 0;
    for (const KeyIndex key : now) {
      const std::uint64_t after =
          HoldsKey(track.keys, key) ? track.cameAfter[key] : track.practices;
      if (n == 0 || steps[n - 1] != after) steps[n++] = after;
    }
    c.practicesLeft = PracticesLeft(std::span(steps).first(n), track.practices);
    // The newest is held back, and lets the next in, HoldPractices after
    // it came in at the latest.
    const std::uint64_t latestBy = steps[n - 1] + HoldPractices;
    if (c.practicesLeft && latestBy > track.practices) {
      c.practicesLeft = std::min<std::uint32_t>(
          *c.practicesLeft,
          static_cast<std::uint32_t>(latestBy - track.practices));
    }
  }
  return c;
}

records::CourseKeys ReviewedKeys(const Course& course) {
  records::CourseKeys review;
  for (KeyIndex key = practice::FirstSmall; key < practice::FirstCapital;
       ++key) {
    if (course.review[key]) AddKey(review, key);
  }
  for (const KeyIndex key :
       std::span(course.keys.keys).first(course.keys.count)) {
    if (course.review[key]) AddKey(review, key);
  }
  return review;
}

text::CharWeights CourseWeights(const Course& course) {
  text::CharWeights w{};
  w[' '] = text::WeightOne;
  for (char c = 'a'; c <= 'z'; ++c) {
    const KeyIndex key = practice::KeyIndexOf(static_cast<std::uint8_t>(c));
    w[static_cast<std::size_t>(c)] =
        course.review[key] ? text::MaxWeight : text::WeightOne;
  }
  for (const KeyIndex key :
       std::span(course.keys.keys).first(course.keys.count)) {
    const Standing s = course.standing[key];
    text::Weight weight = text::WeightOne;
    if (course.review[key]) {
      weight = text::MaxWeight;
    } else if (!course.learned[key] && !LetsNextIn(s, false)) {
      weight = text::MostWeight;
    }
    w[practice::CharOfKey(key)] = weight;
  }
  return w;
}

}  // namespace coach
