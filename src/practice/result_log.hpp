// practice/result_log.hpp: the result log and its setting.
#pragma once

#include "console/console_io.hpp"

namespace practice {

struct LogSetting {
  bool enabled = true;       // results are appended to fileName
  console::Text fileName{};  // NUL-terminated; "なし" while switched off
};

// The program's log setting, for the menu commands.
[[nodiscard]] LogSetting& CurrentLogSetting();

// The L command: sets the log file name, or switches the log off.
void SetLogFile();

}  // namespace practice
