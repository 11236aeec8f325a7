// records/result_log.hpp: the result log and its setting.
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

namespace records {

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

// How an addition to the log went.
enum class [[nodiscard]] LogStatus : std::uint8_t{
    Ok,
    InUse,       // another program holds the log: a later try may go
    NotOpened,   // its file could not be opened, nor made
    NotWritten,  // what was to be added could not all be written: none of it is
};

// Opens the log's file to add to at its end (creating it when missing), as
// console::FileMode::AppendLines does, in one try: InUse at once while another
// program holds it.  Ok, InUse or NotOpened; nothing is opened unless Ok.
LogStatus OpenLogForAppend(const LogSetting& log, console::File& file);
// Adds what was written to file, opened by OpenLogForAppend, to the log,
// whole or not at all, and closes it: Ok or NotWritten.
LogStatus CommitToLog(console::File& file);

// Appends the result line of a completed practice to the log, in one try:
// score (its last three digits, in three places), speed, miss rate and the
// date and time of finishedAt, then CR LF, whole or not at all.  A log that
// could not be opened or written is switched off; one that another program
// holds (InUse) stays on, for another try.
LogStatus AppendLogLine(LogSetting& log, std::uint16_t score, double speed,
                        double missRate, const console::DateTime& finishedAt);

}  // namespace records
