// practice/typing.cpp: the typing practice.
#include "practice/typing.hpp"

namespace practice {

void RunPractice() {}

}  // namespace practice
