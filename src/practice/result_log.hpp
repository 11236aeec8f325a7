// practice/result_log.hpp: the result log and its setting.
//
// The log is a Shift-JIS text file with CR LF line ends that the program
// only ever appends to: one line per completed practice, and the lines of a
// data test when the user asks for them.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/clock.hpp"
#include "console/files.hpp"
#include "console/name.hpp"

namespace practice {

// The log a run starts with, in the folder it starts in.
inline constexpr std::string_view DefaultLogName = "pnt.log";
// The score column of a practice's line: its last three digits.
inline constexpr std::uint16_t LogScoreWidth = 3;

struct LogSetting {
  bool enabled = true;       // results are appended to fileName
  console::Name fileName{};  // shown "なし" while switched off
};

// The setting at start-up: on, to "pnt.log".
[[nodiscard]] LogSetting StartingLogSetting();
// The setting of the answer to the log prompt: an empty answer switches the
// log off, any other names its file as typed.
[[nodiscard]] LogSetting LogSettingFor(const console::Name& answer);

// Opens the log's file to add lines at its end (creating it when missing),
// over a final end-of-file mark.  Returns how the open went; nothing is
// opened unless Ok.
[[nodiscard]] console::FileStatus OpenLogForAppend(const LogSetting& log,
                                                   console::File& file);

// Appends the result line of a completed practice to the log: score (its
// last three digits, in three places), speed, miss rate and the date and
// time of finishedAt, then CR LF.  A log that cannot be opened is switched
// off, and the open's status returned; a write that fails after the open
// is not reported.
[[nodiscard]] console::FileStatus AppendLogLine(
    LogSetting& log, std::uint16_t score, double speed, double missRate,
    const console::DateTime& finishedAt);

}  // namespace practice
