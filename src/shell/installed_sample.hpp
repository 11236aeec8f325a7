// shell/installed_sample.hpp: the sample text installed with the program.
//
// An installed program finds its data from its own executable file: from
// <prefix>/bin/pnt to <prefix>/share/pnt/pnt.eng (the folders are the
// install rules'), wherever the tree was installed or moved to.  A program
// that lies in no such bin folder, as in its build folder, has none.
#pragma once

#include <string_view>

#include "console/name.hpp"
#include "console/text.hpp"

namespace shell {

// The name of the sample text installed with the program whose executable
// file is programPath (an absolute path), into name, NUL-terminated.
// False, leaving name unchanged, when programPath lies in no bin folder of
// an install, or when that name is not one the dialogue can show and open
// as it is: at most 127 bytes, printable ASCII without blanks.
[[nodiscard]] bool InstalledSampleFor(std::string_view programPath,
                                      console::Text& name);

// The same for this program's own executable file, as the name the system
// gives.  False when the system does not say where that is.
[[nodiscard]] bool FindInstalledSample(console::Name& name);

}  // namespace shell
