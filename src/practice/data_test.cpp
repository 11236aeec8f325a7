// practice/data_test.cpp: twenty generated lines to look at.
#include "practice/data_test.hpp"

#include <cstdint>

#include "console/console_io.hpp"
#include "console/formatting.hpp"
#include "console/messages.hpp"
#include "model/tables.hpp"
#include "practice/generator.hpp"
#include "practice/random.hpp"
#include "practice/result_log.hpp"
#include "practice/typing.hpp"

namespace practice {

namespace {}  // namespace

void DataTest() {
  using namespace console;
  const model::MarkovModel& m = model::CurrentModel();
  SentenceFlags& flags = CurrentSentenceFlags();
  // A false result ends the command before the log question and before any line is made.
  if (!StartGeneratedText(m, flags)) return;
  bool logging = false;
  FileHandle handle = 0;
  const LogSetting& log = CurrentLogSetting();
  if (log.enabled) {
    WriteText(msg::LogQuestion);
    // Only a yes and a successful open turn logging on; otherwise the lines are still shown, just
    // not written.
    if (ReadYesNo()) logging = OpenLogForAppend(log, handle);
    WriteNewLine();
  }
  Text line{};
  for (int n = 0; n < DataTestLineCount; ++n) {
    // Window, flags and random state carry over from line to line, so a period and space that end
    // one line make the next begin with a capital.
    GenerateLine(m, model::CurrentWindow(), flags, CurrentRandomState(), line);
    WriteText(line);
    WriteNewLine();
    if (logging) {
      WriteFileText(handle, line);
      WriteFileLineEnd(handle);
    }
  }
  WriteNewLine();
  // handle is an open file only when logging is true.
  if (logging) CloseFile(handle, true);
}

}  // namespace practice
