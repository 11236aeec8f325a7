// shell/goal.cpp: the daily goal of a run.
#include "shell/goal.hpp"

#include <optional>
#include <string_view>

#include "console/dialogue.hpp"
#include "console/messages.hpp"
#include "console/screen.hpp"
#include "console/time_units.hpp"
#include "records/key_file.hpp"
#include "records/key_reading.hpp"

namespace shell {

namespace {

namespace msg = console::msg;

constexpr std::uint64_t TenthsPerMinute = 10;
// A tenth of a minute is 6000 ms.
constexpr std::uint64_t MsPerTenthMinute =
    console::MsPerMinute / TenthsPerMinute;

std::optional<std::uint32_t> Today() {
  console::DateTime now;
  console::GetDateTime(now);
  return records::DayOf(now);
}

}  // namespace

void ReadGoalDay(const records::LogSetting& log, records::KeyReading& keys,
                 GoalState& goal) {
  // Cleared before any return, so a total read from an earlier log does not survive a change of
  // log.
  goal.dayMs = 0;
  if (!goal.asked || !console::ScreenIsTerminal()) return;
  const std::optional<std::uint32_t> today = Today();
  if (!today) return;
  // Set even when the log is off, so the zero total belongs to today.
  goal.day = *today;
  if (!log.enabled) return;
  // The order matters: the reader's value is touched only after a successful read, and today must
  // lie within dayMs before it is used as an index.
  if (records::ReadKeys(keys, records::KeyFileName(log.fileName)) ==
          records::KeyRead::Read &&
      *today < keys.reader.value->dayMs.size()) {
    goal.dayMs = keys.reader.value->dayMs[*today];
  }
}

void CountGoalPractice(GoalState& goal, const console::DateTime& finishedAt,
                       std::uint64_t practiceMs) {
  const std::optional<std::uint32_t> day = records::DayOf(finishedAt);
  if (!day) return;
  // A practice counts wholly towards the day it finished on. With 20 minutes held for day 100, a
  // 5-minute practice finished on day 101 leaves day 101 with 300,000 ms.
  if (*day != goal.day) {
    goal.day = *day;
    goal.dayMs = 0;
  }
  goal.dayMs += practiceMs;
}

void ShowGoalLine(const GoalState& goal) {
  using namespace console;
  const std::optional<std::uint32_t> today = Today();
  if (!goal.asked || !ScreenIsTerminal() || !today) return;
  // After midnight the held total is yesterday's, so zero is shown; the state itself changes only
  // at the next count or read.
  const std::uint64_t ms = goal.day == *today ? goal.dayMs : 0;
  // Cut to the tenth, so that a goal not reached never looks reached.
  const std::uint64_t tenths = ms / MsPerTenthMinute;
  WriteText(msg::GoalLead);
  // 899,999 ms is 149 tenths and shows as 14.9; 900,000 ms shows as 15.0.
  WriteNumber(static_cast<std::int32_t>(tenths / TenthsPerMinute), 0);
  WriteChar('.');
  WriteNumber(static_cast<std::int32_t>(tenths % TenthsPerMinute), 0);
  WriteText(std::string_view(" / "));
  WriteNumber(goal.minutes, 0);
  WriteText(msg::MinutesUnit);
  // Judged on the milliseconds, not on the tenths shown.
  if (records::AtGoal(ms, goal.minutes)) {
    WriteText(msg::GoalReached);
  }
  WriteNewLine();
}

}  // namespace shell
