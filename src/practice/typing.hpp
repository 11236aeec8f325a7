// practice/typing.hpp: the typing practice.
#pragma once

namespace practice {

// The Enter command: ten lines typed strictly, then the results.
void RunPractice();

}  // namespace practice
