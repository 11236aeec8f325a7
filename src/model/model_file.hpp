// model/model_file.hpp: the model data file.
#pragma once

namespace model {

// The W command: writes the program's model to a model data file.
void SaveModel();
// The R command: reads a model data file into the program's model.
void LoadModel();

}  // namespace model
