// model/extraction.hpp: building the model from a sample text.
#pragma once

namespace model {

// The M command: asks for a sample file and builds the program's model.
void ExtractSample();

}  // namespace model
