// practice/data_test.cpp: twenty generated lines to look at.
#include "practice/data_test.hpp"

namespace practice {

void DataTest() {}

}  // namespace practice
