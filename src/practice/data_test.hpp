// practice/data_test.hpp: twenty generated lines to look at.
#pragma once

namespace practice {

// Lines one data test shows.
inline constexpr int DataTestLineCount = 20;

// The T command: shows twenty lines and, while the log is on and the user
// says yes, appends them to the log file.  Never changes the log setting.
void DataTest();

}  // namespace practice
