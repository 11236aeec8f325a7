// console/dialogue.cpp: the common forms of the dialogue.
#include "console/dialogue.hpp"

#include "console/line_editor.hpp"
#include "console/messages.hpp"
#include "console/screen.hpp"

namespace console {

namespace {

// Composes the dialogue's messages and prompts from plain text writes and key or line reads,
// handing the end of input straight back to the caller.
constexpr std::uint8_t FirstPrintable = 0x20;

}  // namespace

void WriteLine(std::span<const char> text) {
  WriteText(text);
  WriteNewLine();
}

void WriteLine(DialogueText text) {
  WriteText(text);
  WriteNewLine();
}

void WriteNameLine(DialogueText lead, const Name& name, DialogueText tail) {
  WriteText(lead);
  WriteText(name.shown);
  WriteLine(tail);
}

void EchoKey(std::uint8_t key) {
  // Enter (0Dh) is below 20h, so it leaves the cursor where it is.
  if (key >= FirstPrintable) WriteChar(static_cast<char>(key));
}

Input ReadYesNo(bool& yes) {
  std::uint8_t key = 0;
  // At the end of input yes keeps its old value, so check the result first.
  if (ReadKey(key) == Input::Ended) return Input::Ended;
  EchoKey(key);
  WriteNewLine();
  yes = key == 'y' || key == 'Y';
  return Input::Read;
}

Input AskFileName(DialogueText lead, const Name& defaultName, Name& name) {
  WriteText(lead);
  WriteText(defaultName.shown);
  WriteText(msg::NamePromptTail);
  if (ReadLine(name) == Input::Ended) return Input::Ended;
  // Copies the whole Name, so the system form stays matched to the text shown.
  if (name.shown[0] == 0) name = defaultName;
  WriteNewLine();
  return Input::Read;
}

}  // namespace console
