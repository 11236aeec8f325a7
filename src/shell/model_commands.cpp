// shell/model_commands.cpp: the commands of the model.
#include "shell/model_commands.hpp"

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
#include "model/model_file.hpp"
#include "model/normalise.hpp"
#include "shell/coaching.hpp"
#include "shell/installed_sample.hpp"
#include "text/generator.hpp"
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
  std::uint64_t signDueMs =
      console::MonotonicMs() + console::WorkSignIntervalMs;
  model::SampleStep step = model::SampleStep::Reading;
  do {
    step = model::ReadSample(reading, file, s.model, s.window);
    switch (step) {
    case model::SampleStep::BlockRead:
      if (const std::uint64_t nowMs = console::MonotonicMs();
          nowMs >= signDueMs) {
        console::ShowWorking();
        signDueMs = nowMs + console::WorkSignIntervalMs;
      }
      break;
    case model::SampleStep::Reading: console::WriteLine(msg::Reading); break;
    case model::SampleStep::Reduced: ReportReduction(s.window); break;
    case model::SampleStep::ReductionFailed:
      ReportReduction(s.window);
      console::WriteLine(msg::ReductionFailed);
      return CommandEnd::ModelBroken;
    case model::SampleStep::TooSmall:
      console::WriteLine(msg::SampleTooSmall);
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
  console::WriteNewLine();
  console::CloseFile(file);
  if (model::ModelPresent(s.model)) WarmUp(s);
  FollowModel(s);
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
    console::WriteText(msg::ErrorLead);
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
    console::WriteNameLine(msg::ErrorLead, name, msg::NotModelFile);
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
  FollowModel(s);
  return CommandEnd::BackToMenu;
}

}  // namespace shell
