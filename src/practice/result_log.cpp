// practice/result_log.cpp: the result log and its setting.
#include "practice/result_log.hpp"

#include <algorithm>

#include "console/formatting.hpp"
#include "console/messages.hpp"

namespace practice {

namespace {

// Asks for the name of the log file, keeps it in one setting shared by the program, and appends a
// line for each result. SetLogFile changes that setting; AppendLogLine opens, writes and closes
// the file on each call, so no handle stays open between results. It does not test enabled itself:
// that is left to its caller.
constexpr std::uint16_t ScoreWidth = 3;  // the score column of a log line

LogSetting logSetting;

void WriteLogPrompt(const LogSetting& log) {
  console::WriteText(console::msg::LogPromptLead);
  console::WriteText(log.fileName);
  console::WriteText(console::msg::LogPromptTail);
}

}  // namespace

LogSetting& CurrentLogSetting() { return logSetting; }

void SetLogFile() {
  LogSetting& log = CurrentLogSetting();
  WriteLogPrompt(log);
  console::Text answer{};
  console::ReadLine(answer);
  if (answer[0] == 0) {
    // Clears the whole old name first, so that no tail of a longer one is left behind the shorter
    // text.
    log.fileName.fill(0);
    std::copy(console::msg::LogOff.begin(), console::msg::LogOff.end(),
              log.fileName.begin());
    log.enabled = false;
  } else {
    log.fileName = answer;
    log.enabled = true;
  }
  // Shows the prompt again, now with the name just set, as confirmation.
  WriteLogPrompt(log);
  console::WriteNewLine();
}

bool OpenLogForAppend(const LogSetting& log, console::FileHandle& handle) {
  if (console::OpenFile(handle, log.fileName, console::FileMode::ReadWrite) !=
      0) {
    console::WriteNameLine(console::msg::ErrorLead, log.fileName,
                           console::msg::CannotOpen);
    return false;
  }
  // Without this move to the end, the new line would be written over the start of the log.
  console::AppendPosition(handle);
  return true;
}

void AppendLogLine(LogSetting& log, std::uint16_t score, double speed,
                   double missRate, const console::DateTime& finishedAt) {
  console::FileHandle handle = 0;
  if (!OpenLogForAppend(log, handle)) {
    // One failed open turns logging off, until SetLogFile is given a name again.
    log.enabled = false;
    return;
  }
  console::WriteFileNumber(handle, score, ScoreWidth, false);
  console::WriteFileText(handle, console::msg::LogPoints);
  console::WriteFileReal(handle, speed);
  console::WriteFileText(handle, console::msg::LogSpeedUnit);
  console::WriteFileReal(handle, missRate);
  console::WriteFileText(handle, console::msg::LogDateLead);
  console::WriteFileDate(handle, finishedAt, true);
  console::WriteFileLineEnd(handle);
  console::CloseFile(handle, true);
}

}  // namespace practice
