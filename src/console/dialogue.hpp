// console/dialogue.hpp: the common forms of the dialogue.
//
// A line of text; a message about a file, its name between a lead and a
// tail; a yes/no question answered by one key; a prompt for a file name
// with a name offered.
#pragma once

#include <cstdint>
#include <span>

#include "console/keyboard.hpp"
#include "console/name.hpp"

namespace console {

// Writes text (a text of the dialogue in the screen's language), then a line
// end.
void WriteLine(std::span<const char> text);
void WriteLine(DialogueText text);
// Writes lead, the name as it is shown and tail on one line.
void WriteNameLine(DialogueText lead, const Name& name, DialogueText tail);
// Echoes a key read at a prompt when it is 20h or above.
void EchoKey(std::uint8_t key);
// Reads the key that answers a yes/no question, echoes it as EchoKey does,
// then a line end.  Only "y" and "Y" are yes.
Input ReadYesNo(bool& yes);
// Shows the prompt lead, defaultName and "]: ", and reads a file name into
// name; an empty answer takes defaultName.  Ends with an empty line under
// the answer.
Input AskFileName(DialogueText lead, const Name& defaultName, Name& name);

}  // namespace console
