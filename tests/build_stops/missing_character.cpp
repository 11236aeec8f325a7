// The build stops with: character missing from the CP932 table
//
// A translation in a character that the program's own table lacks stops
// the build, rather than reaching the screen as the wrong bytes.
#include "console/po_file.hpp"

namespace {

constexpr std::string_view Po = R"po(msgid ""
msgstr "Content-Type: text/plain; charset=UTF-8\n"

msgctxt "MenuPrompt"
msgid "[どれ?]: "
msgstr "[Clé?]: "
)po";

}  // namespace

int main() { return static_cast<int>(console::PoCatalogue<Po>::size.entries); }
