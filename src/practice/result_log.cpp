// practice/result_log.cpp: the result log and its setting.
#include "practice/result_log.hpp"

namespace practice {

namespace {
LogSetting logSetting;
}  // namespace

LogSetting& CurrentLogSetting() { return logSetting; }

void SetLogFile() {}

}  // namespace practice
