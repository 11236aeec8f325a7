// shell/model_commands.hpp: the commands of the model: M builds it from a
// sample, W writes it to a model file, R reads one.
#pragma once

#include "console/text.hpp"
#include "model/tables.hpp"
#include "shell/command_end.hpp"
#include "shell/session.hpp"

namespace shell {

// M: builds the model from a sample text file.  A file that cannot be opened
// leaves the model as it was.
CommandEnd ExtractSample(Session& s);
// W: writes the model to a model data file, asking before it replaces a file
// that exists.
CommandEnd SaveModel(Session& s);
// R: reads a model data file into the model, then fills the window with
// random codes and moves the generator on one line.  A file that cannot be
// opened or is refused changes nothing.
CommandEnd LoadModel(Session& s);

// True when m holds a model; else false, after request and an empty line.
[[nodiscard]] bool ModelOrRequest(const model::MarkovModel& m,
                                  console::DialogueText request);

}  // namespace shell
