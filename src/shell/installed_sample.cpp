// shell/installed_sample.cpp: the sample text installed with the program.
#include "shell/installed_sample.hpp"

#include <algorithm>
#include <array>

#include "console/process.hpp"

namespace shell {

namespace {

// The install's folders, relative to its prefix, as CMake's install rules
// place the program and its data.
constexpr std::string_view BinFolder = PNT_INSTALL_BINDIR;
constexpr std::string_view DataFolder = PNT_INSTALL_DATADIR;
constexpr std::string_view SampleFile = "pnt.eng";  // as installed
constexpr char Separator = '/';
constexpr std::size_t ProgramPathSize = 4096;  // PATH_MAX on Linux

// Printable ASCII without blanks: the same bytes in CP932 and in every
// character set a terminal or a file system uses, and a whole file name to
// the file layer, which ends a name at its first blank.
constexpr bool ShowsAsItIs(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return c > ' ' && c < '\x7f'; });
}
static_assert(ShowsAsItIs(DataFolder) && ShowsAsItIs(SampleFile));

}  // namespace

bool InstalledSampleFor(std::string_view programPath, console::Text& name) {
  if (programPath.empty() || programPath.front() != Separator) return false;
  const std::string_view folder =
      programPath.substr(0, programPath.rfind(Separator));
  if (folder.size() <= BinFolder.size() || !folder.ends_with(BinFolder) ||
      folder[folder.size() - BinFolder.size() - 1] != Separator) {
    return false;
  }
  const std::string_view prefix =
      folder.substr(0, folder.size() - BinFolder.size() - 1);
  const std::size_t length =
      prefix.size() + 1 + DataFolder.size() + 1 + SampleFile.size();
  if (length >= name.size() || !ShowsAsItIs(prefix)) return false;
  auto out = std::copy(prefix.begin(), prefix.end(), name.begin());
  *out++ = Separator;
  out = std::copy(DataFolder.begin(), DataFolder.end(), out);
  *out++ = Separator;
  out = std::copy(SampleFile.begin(), SampleFile.end(), out);
  *out = '\0';
  return true;
}

bool FindInstalledSample(console::Name& name) {
  std::array<char, ProgramPathSize> path{};
  console::Text sample{};
  if (!console::OwnProgramPath(path) ||
      !InstalledSampleFor(std::string_view(path.data()), sample)) {
    return false;
  }
  name = console::GivenName(sample.data());
  return true;
}

}  // namespace shell
