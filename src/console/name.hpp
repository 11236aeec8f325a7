// console/name.hpp: the name of a file or a program, in both its forms.
//
// The dialogue shows a name as CP932 text; the system may know it by other
// bytes.  A name typed on a terminal that converts is the bytes it was
// typed as: CP932 holds some characters that differ there as one (〜 and
// ～), and the file is the one the user named.  A name the program makes of
// its own text is converted once, when it is made (console/keyboard).  A
// name the system gives (the environment, the command line, the program's
// own path) is those bytes in both forms.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "console/text.hpp"

namespace console {

// Room for the system form of the longest line typed: 126 characters of up
// to 8 bytes each (console/charset's MaxTypedCharacter), and its NUL.
inline constexpr std::size_t SystemNameSize = 1024;

struct Name {
  Text shown{};  // CP932, NUL-terminated: what the dialogue shows
  // What the system is given, NUL-terminated; empty when the name has no
  // form there.
  std::array<char, SystemNameSize> system{};
};

// The name of bytes as the system gave them: its system form, and shown as
// they are (as far as a text holds them).  The system form is empty when
// they do not fit.
[[nodiscard]] Name GivenName(std::string_view bytes);

// name with its extension (from the last period of its file's part, where
// that is not the part's first character) replaced by extension, or with
// extension added when it has none; kept as it is when its extension is
// extension already, in either case.  A system form that does not fit is
// empty (no file has that name); a shown form that does not fit is cut
// before extension.
[[nodiscard]] Name NameWithExtension(const Name& name,
                                     std::string_view extension);

// The part of a name that names a file: its system form up to its first
// blank.
[[nodiscard]] std::string_view FilePart(const Name& name);
// The part of a name that names a program to run: its system form up to its
// first blank or control character.
[[nodiscard]] std::string_view ProgramPart(const Name& name);

}  // namespace console
