// console/name.cpp: the name of a file or a program, in both its forms.
#include "console/name.hpp"

#include <algorithm>
#include <span>

#include "console/charset.hpp"

namespace console {

namespace {

constexpr char Blank = ' ';
constexpr char Period = '.';
constexpr std::string_view Separators = "/\\";

// The system form up to the first byte that ends.
template <typename Ends>
std::string_view SystemPartUpTo(const Name& name, Ends ends) {
  const std::string_view system(name.system.data());
  return system.substr(0, static_cast<std::size_t>(
                              std::find_if(system.begin(), system.end(), ends) -
                              system.begin()));
}

// The length of what a name's form holds up to its NUL, or its first
// blank.
std::size_t FilePartLength(std::span<const char> form) {
  const auto end = std::find_if(form.begin(), form.end(),
                                [](char c) { return c == '\0' || c == Blank; });
  return static_cast<std::size_t>(end - form.begin());
}

// Where the extension of name begins (at its period), or name.size() when
// it has none that is replaced: see NameWithExtension.  A CP932 character's
// second byte is no separator.
std::size_t ExtensionAt(std::string_view name, std::string_view extension) {
  std::size_t partStart = 0;
  std::size_t period = std::string_view::npos;
  for (std::size_t i = 0; i < name.size();) {
    const std::size_t n = Cp932CharacterLength(name.substr(i));
    if (n == 1 && Separators.find(name[i]) != std::string_view::npos) {
      partStart = i + 1;
      period = std::string_view::npos;
    } else if (n == 1 && name[i] == Period && i > partStart) {
      period = i;
    }
    i += n;
  }
  if (period == std::string_view::npos) return name.size();
  std::string_view own = name;
  own.remove_prefix(period);
  const bool isOwn = std::equal(
      own.begin(), own.end(), extension.begin(), extension.end(),
      [](char a, char b) { return ToUpperCase(a) == ToUpperCase(b); });
  return isOwn ? name.size() : period;
}

// One form of from with extension into out, NUL-terminated.  False when it
// does not fit, with out holding the name cut before its extension.
bool FormWithExtension(std::span<const char> from, std::string_view extension,
                       std::span<char> out) {
  const std::string_view name(from.data(), FilePartLength(from));
  std::size_t stem = ExtensionAt(name, extension);
  const bool fits = stem + extension.size() < out.size();
  if (!fits) {
    // Cut before a character, so that no half of one is shown.
    const std::size_t room = out.size() - 1 - extension.size();
    std::size_t end = 0;
    while (end < name.size()) {
      const std::size_t n = Cp932CharacterLength(name.substr(end));
      if (end + n > room) break;
      end += n;
    }
    stem = std::min(stem, end);
  }
  std::fill(out.begin(), out.end(), '\0');
  const auto at = std::copy_n(name.begin(), stem, out.begin());
  std::copy(extension.begin(), extension.end(), at);
  return fits;
}

}  // namespace

Name NameWithExtension(const Name& name, std::string_view extension) {
  Name with;
  static_cast<void>(FormWithExtension(name.shown, extension, with.shown));
  if (!FormWithExtension(name.system, extension, with.system)) {
    with.system.fill('\0');
  }
  return with;
}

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
