// practice/typing.cpp: the typing practice.
#include "practice/typing.hpp"

#include "console/console_io.hpp"
#include "console/messages.hpp"
#include "model/tables.hpp"
#include "practice/generator.hpp"
#include "practice/random.hpp"
#include "practice/result_log.hpp"
#include "practice/scoring.hpp"

namespace practice {

namespace {

constexpr std::uint8_t Enter = 0x0D;
constexpr std::uint8_t Escape = 0x1B;
constexpr int SecondsPerMinute = 60;
constexpr int MinutesPerHour = 60;

// missCount saturates at 0xFFFF rather than wrapping round to a small count.
constexpr std::uint16_t AddSaturating(std::uint16_t a, std::uint16_t b) {
  const std::uint32_t sum = std::uint32_t{a} + b;
  return sum > 0xFFFFu ? std::uint16_t{0xFFFF}
                       : static_cast<std::uint16_t>(sum);
}

}  // namespace

std::uint16_t SecondsBetween(const console::DateTime& start,
                             const console::DateTime& end) {
  int minutes = int{end.minute} - int{start.minute};
  int seconds = int{end.second} - int{start.second};
  if (seconds < 0) {
    seconds += SecondsPerMinute;
    --minutes;
  }
  if (minutes < 0) minutes += MinutesPerHour;
  return static_cast<std::uint16_t>(minutes * SecondsPerMinute + seconds);
}

bool StartGeneratedText(const model::MarkovModel& m, SentenceFlags& flags) {
  if (!model::ModelPresent(m)) {
    console::WriteText(console::msg::LoadModelFirst);
    console::WriteNewLine();
    console::WriteNewLine();
    return false;
  }
  flags = SentenceFlags{.afterPeriod = false, .capitalNext = true};
  return true;
}

void RunPractice() {
  using namespace console;
  const model::MarkovModel& m = model::CurrentModel();
  SentenceFlags& flags = CurrentSentenceFlags();
  if (!StartGeneratedText(m, flags)) return;
  std::uint16_t typedChars = 0;    // at most 10 * 128: never wraps
  std::uint16_t missCount = 0;     // saturates: AddSaturating
  std::uint16_t totalSeconds = 0;  // at most 10 * 3599: never wraps
  Text line{};
  DateTime lineStart;
  DateTime lineEnd;
  for (int n = 0; n < LineCount; ++n) {
    const std::uint16_t length = GenerateLine(m, model::CurrentWindow(), flags,
                                              CurrentRandomState(), line);
    typedChars = static_cast<std::uint16_t>(typedChars + length + 1);
    WriteText(line);
    WriteText(msg::PressEnter);
    WriteNewLine();
    GetDateTime(lineStart);
    for (std::uint16_t i = 0; i < length; ++i) {
      const auto expected = static_cast<std::uint8_t>(line[i]);
      std::uint8_t key = 0;
      do {
        key = ReadKey();
        if (key == Escape) {
          WriteNewLine();
          WriteNewLine();
          return;
        }
        if (key != expected) missCount = AddSaturating(missCount, 1);
      } while (key != expected);
      WriteChar(static_cast<char>(key));
    }
    while (ReadKey() != Enter) missCount = AddSaturating(missCount, 1);
    GetDateTime(lineEnd);
    totalSeconds = static_cast<std::uint16_t>(
        totalSeconds + SecondsBetween(lineStart, lineEnd));
    WriteNewLine();
  }
  ReportResults(typedChars, missCount, totalSeconds, lineEnd,
                CurrentHighScore(), CurrentLogSetting());
}

}  // namespace practice
