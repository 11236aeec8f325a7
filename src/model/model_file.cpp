// model/model_file.cpp: the model data file.
#include "model/model_file.hpp"

namespace model {

void SaveModel() {}
void LoadModel() {}

}  // namespace model
