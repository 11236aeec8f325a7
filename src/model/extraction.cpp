// model/extraction.cpp: building the model from a sample text.
#include "model/extraction.hpp"

namespace model {

void ExtractSample() {}

}  // namespace model
