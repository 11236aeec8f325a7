// practice/result_log.hpp: the result log and its setting.
//
// The log is a Shift-JIS text file with CR LF line ends that the program
// only ever appends to: one line per completed practice, and the lines of a
// data test when the user asks for them.
#pragma once

#include <cstdint>

#include "console/console_io.hpp"
#include "console/platform.hpp"

namespace practice {

struct LogSetting {
  bool enabled = true;       // results are appended to fileName
  console::Text fileName{};  // NUL-terminated; "なし" while switched off
};

// The program's log setting, for the menu commands.
[[nodiscard]] LogSetting& CurrentLogSetting();

// The L command: sets the log file name, or switches the log off.
void SetLogFile();

// Opens the log file (creating it when missing) and positions it to append,
// over a final end-of-file mark 1Ah.  On failure writes the open error line
// and returns false; the setting is left as it was.
[[nodiscard]] bool OpenLogForAppend(const LogSetting& log,
                                    console::FileHandle& handle);

// Appends one result line: score (three places), speed, miss rate and the
// date and time of finishedAt, then CR LF.  When the file cannot be opened,
// writes the open error line and switches the log off.
void AppendLogLine(LogSetting& log, std::uint16_t score, double speed,
                   double missRate, const console::DateTime& finishedAt);

}  // namespace practice
