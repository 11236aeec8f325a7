// shell/model_commands.cpp: the commands of the model.
#include "shell/model_commands.hpp"

#include <array>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>

#include "console/clock.hpp"
#include "console/dialogue.hpp"
#include "console/files.hpp"
#include "console/keyboard.hpp"
#include "console/messages.hpp"
#include "console/name.hpp"
#include "console/screen.hpp"
#include "model/extraction.hpp"
#include "model/key_model.hpp"
#include "model/key_model_file.hpp"
#include "model/model_file.hpp"
#include "model/normalise.hpp"
#include "shell/coaching.hpp"
#include "shell/installed_sample.hpp"
#include "text/generator.hpp"
#include "text/key_lines.hpp"
#include "text/random.hpp"

namespace shell {

namespace {

using console::Input;
namespace msg = console::msg;

constexpr std::string_view DefaultSampleName = "pnt.eng";
constexpr std::string_view DefaultModelName = "pnt.dat";
// The parts of a model file that a save and a load report, one line each:
// the records of each level, then the counters.
constexpr int ModelFileParts = model::Levels + 1;

// How a file named at a prompt is opened.
enum class Opening : std::uint8_t { Read, Replace };

// Opens name as opening says, and tells the user: "おーぷん: [name]" when
// it opened, else the error line that ends in failureTail.
bool OpenReported(console::File& file, const console::Name& name,
                  Opening opening, console::DialogueText failureTail) {
  const console::FileStatus status =
      opening == Opening::Read
          ? console::OpenFile(file, name, console::FileMode::Read)
          : console::OpenReplacement(file, name);
  if (status != console::FileStatus::Ok) {
    console::WriteNameLine(msg::ErrorLead, name, failureTail);
    return false;
  }
  console::WriteNameLine(msg::OpenedLead, name, msg::OpenedTail);
  return true;
}

// Asks for the name of a file to read at prompt (an empty answer takes
// defaultName) and opens it, as OpenReported tells.  Nothing when it is
// open; else how the command ends.
std::optional<CommandEnd> AskAndOpen(console::DialogueText prompt,
                                     const console::Name& defaultName,
                                     console::DialogueText failureTail,
                                     console::Name& name, console::File& file) {
  if (console::AskFileName(prompt, defaultName, name) == Input::Ended) {
    return CommandEnd::InputEnded;
  }
  if (!OpenReported(file, name, Opening::Read, failureTail)) {
    return CommandEnd::BackToMenu;
  }
  return std::nullopt;
}

// The sample M offers: the one installed with the program when the folder
// has no pnt.eng, else pnt.eng.
console::Name OfferedSample() {
  const console::Name here = console::NameOfText(DefaultSampleName);
  console::Name installed;
  if (FindInstalledSample(installed) && !console::FileExists(here) &&
      console::FileExists(installed)) {
    return installed;
  }
  return here;
}

// A line the user does not see, to move the generator on from where the
// window now stands.
void WarmUp(Session& s) {
  console::Text line{};
  static_cast<void>(
      text::GenerateLine(s.model, s.window, s.flags, s.random, line));
}

// The sign of work while a sample is read: shown on a terminal at its pace.
struct WorkSign {
  std::uint64_t dueMs = console::MonotonicMs() + console::WorkSignIntervalMs;
  void Tick() {
    if (const std::uint64_t nowMs = console::MonotonicMs(); nowMs >= dueMs) {
      console::ShowWorking();
      dueMs = nowMs + console::WorkSignIntervalMs;
    }
  }
};

// A line the user does not see, from the whole keyboard's model.
void WarmUpAllKeys(Session& s) {
  console::Text line{};
  static_cast<void>(
      text::GenerateKeyLine(s.allKeys.model, s.allKeys.window, s.random, line));
}

// Writes value in decimal.
void WriteCount(std::uint64_t value) {
  std::array<char, 20> digits{};
  const auto end =
      std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
  console::WriteText(std::span<const char>(
      digits.data(), static_cast<std::size_t>(end - digits.data())));
}

// The whole keyboard's model of the sample called name, read again from its
// start, in the place of s's: the characters it holds and those dropped
// reported on a line, or why there is none.  Its file and block stay off
// the stack of every M without --all-keys.
[[gnu::noinline]] void ExtractAllKeys(Session& s, const console::Name& name) {
  console::File file;
  if (console::OpenFile(file, name, console::FileMode::Read) !=
      console::FileStatus::Ok) {
    console::WriteNameLine(msg::ErrorLead, name, msg::CannotOpen);
    return;
  }
  model::KeyCounting counting;
  model::FoldState fold;
  std::array<std::uint8_t, model::SampleBlockSize> block{};
  WorkSign sign;
  model::KeyStatus status = model::KeyStatus::Ok;
  while (status == model::KeyStatus::Ok) {
    const std::size_t n = console::ReadBytes(file, block);
    if (n == 0) break;
    status = model::CountSampleBytes(counting, fold, std::span(block).first(n));
    sign.Tick();
  }
  if (status != model::KeyStatus::OutOfMemory) {
    status = model::FinishSample(counting, fold, s.allKeys.model);
  }
  switch (status) {
  case model::KeyStatus::Ok:
  case model::KeyStatus::Full:
    console::WriteText(msg::AllKeysLead);
    WriteCount(s.allKeys.model.chars);
    console::WriteText(msg::DroppedLead);
    WriteCount(fold.dropped);
    console::WriteLine(msg::DroppedTail);
    s.allKeys.window = counting.window;
    WarmUpAllKeys(s);
    break;
  case model::KeyStatus::TooSmall:
    console::WriteLine(msg::SampleTooSmall);
    break;
  case model::KeyStatus::OutOfMemory:
    console::WriteLine(msg::OutOfMemory);
    break;
  }
}

// The name of the whole keyboard's model file beside the model file name.
console::Name AllKeysFileName(const console::Name& name) {
  return console::NameWithExtension(name, model::KeyModelExtension);
}

// Writes the whole keyboard's model of s beside the model file name, as the
// letters' model was written, when there is one.
void SaveAllKeys(const Session& s, const console::Name& name) {
  if (!model::KeyModelPresent(s.allKeys.model)) return;
  const console::Name keysName = AllKeysFileName(name);
  console::File file;
  if (!OpenReported(file, keysName, Opening::Replace, msg::CannotOpen)) return;
  console::WriteLine(msg::Writing);
  model::WriteKeyModel(s.allKeys.model, file);
  if (console::CommitReplacement(file) != console::FileStatus::Ok) {
    console::WriteNameLine(msg::ErrorLead, keysName, msg::CannotWrite);
  }
}

// Reads the whole keyboard's model beside the model file name into s's, or
// says why not, with s's as it was.
void LoadAllKeys(Session& s, const console::Name& name) {
  const console::Name keysName = AllKeysFileName(name);
  console::File file;
  if (!OpenReported(file, keysName, Opening::Read, msg::CannotOpen)) return;
  const model::KeyLoadStatus status =
      model::ReadKeyModel(file, s.allKeys.model);
  console::CloseFile(file);
  switch (status) {
  case model::KeyLoadStatus::Loaded: break;
  case model::KeyLoadStatus::Refused:
    console::WriteNameLine(msg::ErrorLead, keysName, msg::NotModelFile);
    return;
  case model::KeyLoadStatus::OutOfMemory:
    console::WriteLine(msg::OutOfMemory);
    return;
  }
  console::WriteLine(msg::Loading);
  const model::KeyGram& g =
      s.allKeys.model.grams
          .value[text::PickInRange(
                     static_cast<std::uint16_t>(std::min<std::size_t>(
                         s.allKeys.model.grams.count, 0xFFFF)),
                     text::Random(s.random)) -
                 1];
  s.allKeys.window = model::GramContext(g.key);
  WarmUpAllKeys(s);
}

void ReportReduction(const model::ContextWindow& window) {
  console::WriteText(msg::ReductionReport);
  for (std::size_t p = 0; p < model::Levels; ++p) {
    console::WriteChar(model::CodeToChar(window[p]));
  }
  console::WriteNewLine();
  console::WriteLine(msg::Reduction);
}

}  // namespace

bool ModelOrRequest(const model::MarkovModel& m,
                    console::DialogueText request) {
  if (model::ModelPresent(m)) return true;
  console::WriteLine(request);
  console::WriteNewLine();
  return false;
}

CommandEnd ExtractSample(Session& s) {
  console::Name name;
  console::File file;
  if (const auto end = AskAndOpen(msg::SamplePromptLead, OfferedSample(),
                                  msg::NotFound, name, file)) {
    return *end;
  }
  model::SampleReading reading;
  if (reading.index.value == nullptr) {
    console::WriteLine(msg::OutOfMemory);
    return CommandEnd::BackToMenu;
  }
  console::WriteLine(msg::Initialising);
  model::ClearModel(s.model);
  console::WriteLine(msg::Sampling);
  WorkSign sign;
  model::SampleStep step = model::SampleStep::Reading;
  do {
    step = model::ReadSample(reading, file, s.model, s.window);
    switch (step) {
    case model::SampleStep::BlockRead: sign.Tick(); break;
    case model::SampleStep::Reading: console::WriteLine(msg::Reading); break;
    case model::SampleStep::Reduced: ReportReduction(s.window); break;
    case model::SampleStep::ReductionFailed:
      ReportReduction(s.window);
      console::WriteLine(msg::ReductionFailed);
      return CommandEnd::ModelBroken;
    case model::SampleStep::TooSmall:
      console::WriteLine(msg::SampleTooSmall);
      FollowKeyFile(s);  // the model is gone: so is its lesson
      return CommandEnd::BackToMenu;
    case model::SampleStep::CapacityLimit:
      console::WriteLine(msg::Overflow);
      break;
    case model::SampleStep::Ended: break;
    }
  } while (!model::SampleDone(step));
  console::WriteLine(msg::Normalising);
  model::NormaliseModel(s.model);
  console::WriteLine(msg::ExtractionDone);
  console::CloseFile(file);
  if (s.allKeys.on) ExtractAllKeys(s, name);
  console::WriteNewLine();
  if (model::ModelPresent(s.model)) WarmUp(s);
  FollowKeyFile(s);
  return CommandEnd::BackToMenu;
}

CommandEnd SaveModel(Session& s) {
  if (!ModelOrRequest(s.model, msg::BuildModelFirst)) {
    return CommandEnd::BackToMenu;
  }
  console::Name name;
  if (console::AskFileName(msg::ModelPromptLead,
                           console::NameOfText(DefaultModelName),
                           name) == Input::Ended) {
    return CommandEnd::InputEnded;
  }
  if (console::FileExists(name)) {
    console::WriteText(msg::QuestionLead);
    console::WriteText(msg::NameLead);
    console::WriteText(name.shown);
    console::WriteText(msg::ExistsOverwrite);
    bool yes = false;
    if (console::ReadYesNo(yes) == Input::Ended) return CommandEnd::InputEnded;
    if (!yes) return CommandEnd::BackToMenu;
  }
  console::File file;
  if (!OpenReported(file, name, Opening::Replace, msg::CannotOpen)) {
    return CommandEnd::BackToMenu;
  }
  for (int part = 0; part < ModelFileParts; ++part) {
    console::WriteLine(msg::Writing);
  }
  model::WriteModel(s.model, file);
  console::WriteNewLine();
  if (console::CommitReplacement(file) != console::FileStatus::Ok) {
    console::WriteNameLine(msg::ErrorLead, name, msg::CannotWrite);
  } else if (s.allKeys.on) {
    SaveAllKeys(s, name);
  }
  return CommandEnd::BackToMenu;
}

CommandEnd LoadModel(Session& s) {
  console::Name name;
  console::File file;
  if (const auto end = AskAndOpen(msg::ModelPromptLead,
                                  console::NameOfText(DefaultModelName),
                                  msg::CannotOpen, name, file)) {
    return *end;
  }
  // The file is checked whole in tables of its own, given back at the end,
  // before anything of the model changes.
  const model::ModelTables scratch = model::CreateModelTables();
  if (scratch.value == nullptr) {
    console::WriteLine(msg::OutOfMemory);
    return CommandEnd::BackToMenu;
  }
  const model::DecodeStatus status = model::DecodeModel(file, *scratch.value);
  console::CloseFile(file);
  if (status != model::DecodeStatus::Accepted) {
    console::WriteNameLine(msg::ErrorLead, name,
                           status == model::DecodeStatus::ReadFailed
                               ? msg::CannotRead
                               : msg::NotModelFile);
    return CommandEnd::BackToMenu;
  }
  for (int part = 0; part < ModelFileParts; ++part) {
    console::WriteLine(msg::Loading);
  }
  model::AdoptModel(s.model, *scratch.value);
  console::WriteNewLine();
  for (model::CharCode& code : s.window) {
    code = static_cast<model::CharCode>(
        text::PickInRange(model::CodeCount, text::Random(s.random)));
  }
  WarmUp(s);
  if (s.allKeys.on) LoadAllKeys(s, name);
  FollowKeyFile(s);
  return CommandEnd::BackToMenu;
}

}  // namespace shell
