// shell/goal.hpp: the daily goal of a run: today's minutes of practice,
// from the key file beside the log, and the menu's line that tells them
// against the goal.
//
// The goal is kept nowhere: the key file holds the time of every practice,
// and today's is read from it at start-up and when the log's name changes,
// then counted on with each practice whose key line went in.
#pragma once

#include <cstdint>

#include "console/clock.hpp"
#include "records/goal_days.hpp"
#include "records/key_reading.hpp"
#include "records/result_log.hpp"

namespace shell {

struct GoalState {
  // --goal: the menu tells the goal only when it is asked for.
  bool asked = false;
  std::uint16_t minutes = records::DefaultGoalMinutes;
  // The day (since 1980) whose time practised is dayMs.
  std::uint32_t day = 0;
  std::uint64_t dayMs = 0;
};

// On a terminal, when the goal was asked for, today's time practised, from
// the key file of log read on by keys (none when the log is off or the file
// cannot be read); else nothing.
void ReadGoalDay(const records::LogSetting& log, records::KeyReading& keys,
                 GoalState& goal);
// Counts a practice of practiceMs, finished at finishedAt, whose key line
// went in.
void CountGoalPractice(GoalState& goal, const console::DateTime& finishedAt,
                       std::uint64_t practiceMs);
// On a terminal, when the goal was asked for, the menu's line: today's
// minutes, the goal's, and whether it is reached; else nothing.
void ShowGoalLine(const GoalState& goal);

}  // namespace shell
