// records/result_log.cpp: the result log and its setting.
#include "records/result_log.hpp"

#include <algorithm>
#include <string_view>

#include "console/keyboard.hpp"
#include "console/messages.hpp"
#include "console/text_file.hpp"

namespace records {

namespace {

LogSetting SettingNamed(bool enabled, std::string_view name) {
  return LogSetting{.enabled = enabled, .fileName = console::NameOfText(name)};
}

}  // namespace

LogSetting StartingLogSetting() { return SettingNamed(true, DefaultLogName); }

LogSetting LogSettingFor(const console::Name& answer) {
  // An empty answer turns the log off; the name then holds the text of LogOff, so fileName names a
  // file only while enabled is true.
  if (answer.shown[0] == 0)
    return SettingNamed(false, console::msg::LogOff.source);
  return LogSetting{.enabled = true, .fileName = answer};
}

// Busy keeps a status of its own because AppendLogLine treats it apart from the other failures,
// which all become NotOpened.
LogStatus OpenLogForAppend(const LogSetting& log, console::File& file) {
  switch (
      console::OpenFile(file, log.fileName, console::FileMode::AppendLines)) {
  case console::FileStatus::Ok: return LogStatus::Ok;
  case console::FileStatus::Busy: return LogStatus::InUse;
  default: return LogStatus::NotOpened;
  }
}

LogStatus CommitToLog(console::File& file) {
  return console::CommitAppend(file) == console::FileStatus::Ok
             ? LogStatus::Ok
             : LogStatus::NotWritten;
}

LogStatus AppendLogLine(LogSetting& log, std::uint16_t score, double speed,
                        double missRate, const console::DateTime& finishedAt) {
  console::File file;
  LogStatus status = OpenLogForAppend(log, file);
  if (status == LogStatus::Ok) {
    // The order and labels from here on are what ParsePracticeLine in log_reader.cpp matches
    // exactly: a change to either makes it skip the line. The field keeps three characters, so 85
    // is written as " 85" and 1005 as "005".
    console::WriteFileNumber(file, score, LogScoreWidth, false);
    console::WriteFileText(file, console::msg::LogPoints);
    console::WriteFileReal(file, speed);
    console::WriteFileText(file, console::msg::LogSpeedUnit);
    console::WriteFileReal(file, missRate);
    console::WriteFileText(file, console::msg::LogDateLead);
    console::WriteFileDate(file, finishedAt, true);
    console::WriteFileLineEnd(file);
    status = CommitToLog(file);
  }
  // A log in use stays enabled, so a later practice can try again; after NotOpened or NotWritten
  // it is disabled, with its name kept.
  if (status != LogStatus::Ok && status != LogStatus::InUse) {
    log.enabled = false;
  }
  return status;
}

}  // namespace records
