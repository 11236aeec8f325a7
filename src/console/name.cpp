// console/name.cpp: the name of a file or a program, in both its forms.
#include "console/name.hpp"

#include <algorithm>

namespace console {

namespace {

constexpr char Blank = ' ';

// The system form up to the first byte that ends.
template <typename Ends>
std::string_view SystemPartUpTo(const Name& name, Ends ends) {
  const std::string_view system(name.system.data());
  return system.substr(0, static_cast<std::size_t>(
                              std::find_if(system.begin(), system.end(), ends) -
                              system.begin()));
}

}  // namespace

Name GivenName(std::string_view bytes) {
  Name name;
  std::copy_n(bytes.begin(), std::min(bytes.size(), name.shown.size() - 1),
              name.shown.begin());
  if (bytes.size() < name.system.size()) {
    std::copy(bytes.begin(), bytes.end(), name.system.begin());
  }
  return name;
}

std::string_view FilePart(const Name& name) {
  return SystemPartUpTo(name, [](char c) { return c == Blank; });
}

std::string_view ProgramPart(const Name& name) {
  return SystemPartUpTo(name, [](char c) {
    return static_cast<unsigned char>(c) <= static_cast<unsigned char>(Blank);
  });
}

}  // namespace console
