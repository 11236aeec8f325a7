// views/key_chart.cpp: the key file's counts as a view, and as CSV.
#include "views/key_chart.hpp"

#include <algorithm>
#include <cassert>
#include <span>
#include <utility>

#include "console/messages.hpp"
#include "console/time_units.hpp"
#include "console/translations.hpp"
#include "records/log_reader.hpp"
#include "views/key_tables.hpp"
#include "views/view_numbers.hpp"

namespace views {

namespace {

namespace msg = console::msg;

// Turns the counts a KeyReader has gathered into a KeyChart, then writes that chart one line at a
// time. PrepareKeyChart copies the counts, derives the medians, the pitch, the tables, the lesson,
// the course and the figures, and last of all has PlanLines fill chart.lines with a kind and a row
// for each line. RenderKeyChartLine looks up one plan by index and hands it to the function that
// draws that kind, so a chart must be prepared before it is rendered. The chart is the state both
// halves share, and what a line may divide by or index is settled when it is planned.
static_assert(practice::MinHitsToJudge == 20, "the legend names the hits");
static_assert(records::RecentPractices == 10, "the title names the practices");
static_assert(MinKeyChartWidth == 40, "the text names the width");

// What the chart's keyboard draws.
KeyBoard BoardOf(const KeyChart& chart) {
  // KeyBoard holds chars by reference, so the board returned here borrows the chart's counts and
  // must not outlive the chart.
  return {.chars = chart.chars,
          .medianMs = chart.boardMedianMs,
          .layout = chart.layout,
          .pitch = chart.pitch,
          .glyphs = chart.glyphs,
          .colour = chart.colour,
          .language = chart.language};
}

// A text of the dialogue, in the chart's language.
std::string_view Text(const KeyChart& chart, console::DialogueText text) {
  return console::Translate(chart.language, text.source);
}

void SummaryLine(const KeyChart& chart, KeyChartLineKind kind,
                 ChartLine& line) {
  // The kinds that divide or show dates count on PlanLines having planned them only when there is
  // something to show.
  switch (kind) {
  case KeyChartLineKind::Practices:
    Label(line, Text(chart, msg::HistoryPractices));
    Label(line, CountText(chart.practices).View());
    Label(line, Text(chart, msg::HistoryTimes));
    break;
  case KeyChartLineKind::Time:
    Label(line, Text(chart, msg::KeysTimeLead));
    // The cast comes before the division, so the part of a minute is kept: 90000 ms gives 1.5.
    Label(line, TenthsText(static_cast<double>(chart.practiceMs) /
                           console::MsPerMinute)
                    .View());
    Label(line, Text(chart, msg::MinutesUnit));
    break;
  case KeyChartLineKind::Dates:
    Label(line, Text(chart, msg::HistoryDates));
    LabelDate(line, chart.firstMinute);
    Label(line, " - ");
    LabelDate(line, chart.lastMinute);
    break;
  case KeyChartLineKind::Speed: {
    // PlanLines plans Speed and Wpm only when practiceMs is above 0, which keeps this divisor from
    // being zero. 600 hits in 180000 ms make 200 a minute, and the Wpm line divides that by five
    // characters a word to get 40.
    const double speed = static_cast<double>(chart.hits) *
                         console::MsPerMinute /
                         static_cast<double>(chart.practiceMs);
    Label(line, Text(chart, msg::SpeedLead));
    Label(line, TenthsText(speed).View());
    Label(line, Text(chart, msg::SpeedUnit));
    break;
  }
  case KeyChartLineKind::Wpm:
    // Blanks take the place of the Speed line's lead, as PlanLines puts Wpm directly after Speed.
    Blanks(line, Text(chart, msg::SpeedLead).size());
    Label(line,
          TenthsText(static_cast<double>(chart.hits) * console::MsPerMinute /
                     static_cast<double>(chart.practiceMs) /
                     records::CharactersPerWord)
              .View());
    Label(line, Text(chart, msg::WpmUnit));
    break;
  case KeyChartLineKind::Skipped:
    Label(line, Text(chart, msg::HistorySkipped));
    Label(line, CountText(chart.skippedLines).View());
    break;
  default: break;
  }
}

// The lesson's letters and the next to come; or the day d and the letters
// that came on it.
void LessonSummaryLine(const KeyChart& chart, KeyChartLineKind kind,
                       std::size_t d, ChartLine& line) {
  const coach::Lesson& lesson = chart.lesson;
  if (kind == KeyChartLineKind::LessonTitle) {
    Label(line, Text(chart, msg::KeysLessonLead));
    Label(line, CountText(lesson.set.count).View());
    // NoCode as the next letter means that none is left to come, so it must not reach CodeToChar
    // below.
    if (lesson.next == model::NoCode) {
      Label(line, Text(chart, msg::LessonAllIn));
      return;
    }
    Label(line, Text(chart, msg::LessonNextLead));
    const char next = model::CodeToChar(lesson.next);
    Label(line, std::string_view(&next, 1));
    return;
  }
  // The set's letters lie in one run, in the order they came, so a day's share begins after those
  // of the earlier days. With day counts 6, 1 and 2, day 2 starts at letter 7 and shows letters 7
  // and 8.
  std::size_t first = 0;
  for (std::size_t e = 0; e < d; ++e) first += chart.lessonDayLetters[e];
  Blanks(line, TableIndent);
  // The chart keeps whole days while LabelDate takes minutes, so the day is scaled back up to its
  // first minute.
  LabelDate(line, chart.lessonDays[d] * console::MinutesPerDay);
  Blanks(line, TableIndent);
  std::array<char, text::LetterCount> letters{};
  const std::size_t count = chart.lessonDayLetters[d];
  for (std::size_t i = 0; i < count; ++i) {
    letters[i] = model::CodeToChar(lesson.set.letters[first + i]);
  }
  Label(line, std::string_view(letters.data(), count));
}

// The lesson of reader's practices with a set, as their lines tell it, and
// its letters by the day they came in.
void FindLesson(const records::KeyReader& reader, KeyChart& chart) {
  const records::LessonTrack& track = reader.lesson;
  chart.lessonPractices = track.practices;
  chart.lessonDayCount = 0;
  // chart.lesson may still hold an earlier lesson after this return; a lessonPractices of 0 keeps
  // PlanLines from planning a line that reads it.
  if (track.practices == 0) return;
  // A latest target of 0 counts as none given, and the lesson is then planned with the default
  // one.
  const records::TargetCpm target =
      track.latest.target != 0 ? track.latest.target : coach::DefaultTargetCpm;
  chart.lesson = coach::PlanLesson(track, coach::RecordedOrder(track), target);
  const records::LessonSet& set = chart.lesson.set;
  for (const model::CharCode c : std::span(set.letters).first(set.count)) {
    // cameAt is indexed from the letter A and holds minutes; the whole-number division drops the
    // time of day, so minute 2910 falls on day 2.
    const std::uint32_t day =
        chart.lesson.cameAt[static_cast<std::size_t>(c - model::LetterACode)] /
        console::MinutesPerDay;
    // A group is opened when the day differs from the last group's, so only neighbouring letters
    // are joined: days 5, 5, 7 give lessonDays 5, 7 with counts 2, 1. The test for no groups comes
    // first because the index below it would wrap around. Each letter opens at most one group, so
    // LetterCount entries are enough.
    if (chart.lessonDayCount == 0 ||
        chart.lessonDays[chart.lessonDayCount - 1] != day) {
      chart.lessonDays[chart.lessonDayCount] = day;
      // The count is zeroed as its group opens, since a chart prepared before may have left an old
      // number here.
      chart.lessonDayLetters[chart.lessonDayCount] = 0;
      ++chart.lessonDayCount;
    }
    ++chart.lessonDayLetters[chart.lessonDayCount - 1];
  }
}

// The keys of the course, and the next to come; the day d and the keys
// that came on it; or the keys of stage d still to come.
void CourseSummaryLine(const KeyChart& chart, KeyChartLineKind kind,
                       std::size_t d, ChartLine& line) {
  // The view returned points into the caller's room, so it holds only until the next call with the
  // same room; each one is passed to Label at once.
  const auto keyText = [](practice::KeyIndex key, char& room) {
    room = static_cast<char>(practice::CharOfKey(key));
    return std::string_view(&room, 1);
  };
  char room = 0;
  const auto ahead =
      std::span(chart.courseAhead.keys).first(chart.courseAhead.count);
  switch (kind) {
  case KeyChartLineKind::CourseTitle:
    Label(line, Text(chart, msg::KeysCourseLead));
    Label(line, CountText(chart.courseKeys.count).View());
    if (ahead.empty()) {
      Label(line, Text(chart, msg::KeysCourseAllIn));
      return;
    }
    Label(line, Text(chart, msg::LessonNextLead));
    Label(line, keyText(ahead[0], room));
    return;
  case KeyChartLineKind::CourseDay: {
    // As with the lesson's days, the keys of the earlier days are skipped to find where day d
    // begins in courseKeys.
    std::size_t first = 0;
    for (std::size_t e = 0; e < d; ++e) first += chart.courseDayKeys[e];
    Blanks(line, TableIndent);
    LabelDate(line, chart.courseDays[d] * console::MinutesPerDay);
    Blanks(line, TableIndent);
    for (std::size_t i = 0; i < chart.courseDayKeys[d]; ++i) {
      Label(line, keyText(chart.courseKeys.keys[first + i], room));
    }
    return;
  }
  default: break;
  }
  // Only CourseAhead gets this far, as the other two kinds have returned. Here d is a stage, not a
  // day, and must be at least 1 because the names begin with stage 1.
  Label(line, Text(chart, msg::KeysCourseAhead));
  Label(line, Text(chart, msg::KeysStageNames[d - 1]));
  bool first = true;
  for (const practice::KeyIndex key : ahead) {
    // This is the same test by which PlanLines decides to plan the stage, so a planned line has at
    // least one key to show.
    if (static_cast<std::size_t>(coach::StageOf(key)) != d) continue;
    // The exchange yields true just once, so a blank goes before every key except the first.
    if (!std::exchange(first, false)) Blanks(line, 1);
    Label(line, keyText(key, room));
  }
}

// The course of reader's practices with keys, as their lines tell it, and
// its keys by the day they came in.
void FindCourse(const records::KeyReader& reader, KeyChart& chart) {
  const records::CourseTrack& track = reader.course;
  chart.coursePractices = track.practices;
  chart.courseKeys = track.keys;
  chart.courseAhead = track.ahead;
  chart.courseDayCount = 0;
  for (const practice::KeyIndex key :
       std::span(track.keys.keys).first(track.keys.count)) {
    // Unlike the lesson's times, these are indexed by the key itself, with no offset from the
    // letter A.
    const std::uint32_t day = track.cameAt[key] / console::MinutesPerDay;
    if (chart.courseDayCount == 0 ||
        chart.courseDays[chart.courseDayCount - 1] != day) {
      chart.courseDays[chart.courseDayCount] = day;
      chart.courseDayKeys[chart.courseDayCount] = 0;
      ++chart.courseDayCount;
    }
    ++chart.courseDayKeys[chart.courseDayCount - 1];
  }
}

// Rows are stored in eight bits, so a row must stay below 256. MaxKeyChartLines has to cover the
// longest plan: a new part or a longer table needs it raised, as the assert is absent from builds
// with NDEBUG.
void Plan(KeyChart& chart, KeyChartLineKind kind, std::size_t row = 0) {
  assert(chart.lineCount < chart.lines.size());
  chart.lines[chart.lineCount++] = {kind, static_cast<std::uint8_t>(row)};
}

// The order of the calls is the order of the lines on the screen. It reads the counts of the
// tables, figures, lesson and course, so all of them must be found first.
void PlanLines(KeyChart& chart, bool roomForBoard) {
  using K = KeyChartLineKind;
  // Starting from zero lets the same chart be prepared again, for instance at a new width.
  chart.lineCount = 0;
  if (roomForBoard) {
    Plan(chart, K::BoardTitle);
    for (std::size_t r = 0; r < BoardRows; ++r) Plan(chart, K::BoardRow, r);
    Plan(chart, K::Legend);
    Plan(chart, K::Unjudged);
  } else {
    Plan(chart, K::NeedsWidth);
  }
  Plan(chart, K::Blank);
  Plan(chart, K::WeakCharsTitle);
  if (chart.tables.weakCharCount == 0) {
    Plan(chart, K::NoneJudged);
  } else {
    // The row of a TableHead picks the table, 0 for characters and 1 for pairs, matching the
    // numbers RenderKeyChartLine passes to TableRow.
    Plan(chart, K::TableHead, 0);
    for (std::size_t i = 0; i < chart.tables.weakCharCount; ++i) {
      Plan(chart, K::CharRow, i);
    }
  }
  Plan(chart, K::Blank);
  Plan(chart, K::WeakPairsTitle);
  if (chart.tables.weakPairCount == 0) {
    Plan(chart, K::NoPairJudged);
  } else {
    Plan(chart, K::TableHead, 1);
    for (std::size_t i = 0; i < chart.tables.weakPairCount; ++i) {
      Plan(chart, K::PairRow, i);
    }
  }
  // The recent times are listed for the same weak characters as the table above, hence the same
  // count.
  if (chart.tables.weakCharCount > 0) {
    Plan(chart, K::Blank);
    Plan(chart, K::RecentTitle);
    for (std::size_t i = 0; i < chart.tables.weakCharCount; ++i) {
      Plan(chart, K::RecentRow, i);
    }
  }
  if (chart.tables.focusedCount > 0) {
    Plan(chart, K::Blank);
    Plan(chart, K::FocusTitle);
    Plan(chart, K::FocusOrder);
    for (std::size_t i = 0; i < chart.tables.focusedCount; ++i) {
      Plan(chart, K::FocusRow, i);
    }
  }
  if (chart.tables.wrongCount > 0) {
    Plan(chart, K::Blank);
    Plan(chart, K::WrongTitle);
    for (std::size_t i = 0; i < chart.tables.wrongCount; ++i) {
      Plan(chart, K::WrongRow, i);
    }
  }
  if (chart.figures.rowCount > 0) {
    Plan(chart, K::Blank);
    for (std::size_t r = 0; r < chart.figures.rowCount; ++r) {
      Plan(chart, K::Figures, r);
    }
  }
  if (chart.lessonPractices > 0) {
    Plan(chart, K::Blank);
    Plan(chart, K::LessonTitle);
    for (std::size_t d = 0; d < chart.lessonDayCount; ++d) {
      Plan(chart, K::LessonDay, d);
    }
  }
  if (chart.coursePractices > 0) {
    Plan(chart, K::CourseTitle);
    for (std::size_t d = 0; d < chart.courseDayCount; ++d) {
      Plan(chart, K::CourseDay, d);
    }
    const auto ahead =
        std::span(chart.courseAhead.keys).first(chart.courseAhead.count);
    // Stage 0 is passed over, as CourseSummaryLine has no name for it. A stage gets a line only
    // while one of its keys is still ahead.
    for (std::size_t stage = 1; stage < coach::StageCount; ++stage) {
      if (std::any_of(ahead.begin(), ahead.end(), [&](practice::KeyIndex k) {
            return static_cast<std::size_t>(coach::StageOf(k)) == stage;
          })) {
        Plan(chart, K::CourseAhead, stage);
      }
    }
  }
  Plan(chart, K::Blank);
  Plan(chart, K::Practices);
  // Without practices there are no first and last dates to tell, and only the counts of practices
  // and skipped lines remain.
  if (chart.practices > 0) {
    Plan(chart, K::Dates);
    Plan(chart, K::Time);
  }
  if (chart.practiceMs > 0) {
    Plan(chart, K::Speed);
    Plan(chart, K::Wpm);
  }
  Plan(chart, K::Skipped);
}

}  // namespace

void PrepareKeyChart(const records::KeyReader& reader, std::uint16_t width,
                     GlyphSet glyphs, bool colour, KeyboardLayout layout,
                     console::Language language, KeyChart& chart) {
  // The width is clamped for the layout, but the width as given decides about the keyboard at the
  // end: at 30 columns the lists are laid out for 40 and the keyboard gives way to the NeedsWidth
  // line.
  chart.width = std::clamp(width, MinKeyChartWidth, MaxLineColumns);
  chart.glyphs = glyphs;
  chart.colour = colour;
  chart.layout = layout;
  chart.language = language;
  chart.chars = reader.chars;
  chart.medianMs = MedianCostMs(chart.chars);
  // The board has its own median because a key adds up what it types alone and with Shift: a and A
  // are two characters but one key.
  chart.boardMedianMs = BoardMedianCostMs(chart.chars, layout);
  chart.practices = reader.practices;
  chart.practiceMs = reader.practiceMs;
  chart.hits = 0;
  // Index 0 is left out of the sum; the board likewise takes a 0 in a cap to mean no character.
  for (practice::KeyIndex key = 1; key < practice::KeyCount; ++key) {
    chart.hits += chart.chars[key].hits;
  }
  chart.firstMinute = reader.firstMinute;
  chart.lastMinute = reader.lastMinute;
  chart.skippedLines = reader.skippedLines;
  chart.pitch = BoardPitch(layout, chart.width);
  // The tables need the median and the clamped width, so both are set before this call.
  FindKeyTables(reader, chart.medianMs, chart.width, language, chart.tables);
  FindLesson(reader, chart);
  FindCourse(reader, chart);
  PrepareKeyFigures(reader, layout, language, chart.figures);
  PlanLines(chart, width >= MinKeyChartWidth);
}

void RenderKeyChartLine(const KeyChart& chart, std::uint16_t index,
                        ChartLine& line) {
  using K = KeyChartLineKind;
  ClearLine(line);
  // The line has been cleared already, so an index past the plan leaves it empty instead of
  // showing what it held before.
  if (index >= chart.lineCount) return;
  const KeyChartLinePlan plan = chart.lines[index];
  switch (plan.kind) {
  case K::Blank: break;
  case K::NeedsWidth: Label(line, Text(chart, msg::KeysNeedsWidth)); break;
  case K::BoardTitle:
    Label(line, Text(chart, msg::KeysBoardLead));
    Label(line, LayoutName(chart.layout));
    Label(line, Text(chart, msg::KeysBoardTail));
    break;
  // The temporary board lasts until the end of this call, which is as long as its borrowed counts
  // are needed.
  case K::BoardRow: BoardRow(BoardOf(chart), plan.row, line); break;
  case K::Legend: BoardLegend(BoardOf(chart), line); break;
  case K::Unjudged: Label(line, Text(chart, msg::KeysUnjudged)); break;
  case K::WeakCharsTitle: Label(line, Text(chart, msg::KeysWeakChars)); break;
  case K::WeakPairsTitle: Label(line, Text(chart, msg::KeysWeakPairs)); break;
  case K::TableHead: TableHead(chart.tables, plan.row, line); break;
  case K::CharRow: TableRow(chart.tables, 0, plan.row, line); break;
  case K::PairRow: TableRow(chart.tables, 1, plan.row, line); break;
  case K::NoneJudged: Label(line, Text(chart, msg::KeysNoneJudged)); break;
  case K::NoPairJudged: Label(line, Text(chart, msg::KeysNoPairJudged)); break;
  case K::RecentTitle:
    Label(line, Text(chart, msg::HistoryRecentLead));
    Label(line, CountText(records::RecentPractices).View());
    Label(line, Text(chart, msg::KeysRecentTail));
    break;
  case K::RecentRow: RecentRow(chart.tables, plan.row, line); break;
  case K::FocusTitle:
    Label(line, Text(chart, msg::KeysFocusLead));
    Label(line, CountText(chart.tables.focusPractices).View());
    Label(line, Text(chart, msg::HistoryTimes));
    break;
  case K::FocusOrder: Label(line, Text(chart, msg::KeysFocusOrder)); break;
  case K::FocusRow: FocusRow(chart.tables, plan.row, line); break;
  case K::WrongTitle: Label(line, Text(chart, msg::KeysWrongTitle)); break;
  case K::WrongRow: WrongRow(chart.tables, plan.row, line); break;
  case K::LessonTitle:
  case K::LessonDay: LessonSummaryLine(chart, plan.kind, plan.row, line); break;
  case K::CourseTitle:
  case K::CourseDay:
  case K::CourseAhead:
    CourseSummaryLine(chart, plan.kind, plan.row, line);
    break;
  case K::Figures: RenderKeyFigureLine(chart.figures, plan.row, line); break;
  // The summary's kinds, from Practices to Skipped, end up here. So does a new kind without a case
  // above, and SummaryLine then writes nothing for it.
  default: SummaryLine(chart, plan.kind, line); break;
  }
  EndLine(line);
}

}  // namespace views
