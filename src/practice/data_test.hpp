// practice/data_test.hpp: twenty generated lines to look at.
#pragma once

namespace practice {

// The T command: shows twenty lines, optionally appended to the log.
void DataTest();

}  // namespace practice
