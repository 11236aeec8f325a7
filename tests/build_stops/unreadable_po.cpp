// The build stops with: PoFileRead<console::PoStatus::UnknownEscape, 5>
//
// A PO file that cannot be read stops the build, and the error names why
// and the line.
#include "console/po_file.hpp"

namespace {

constexpr std::string_view Po = R"po(msgid ""
msgstr "Content-Type: text/plain; charset=UTF-8\n"

msgctxt "MenuPrompt"
msgid "[\u3069\u308c?]: "
msgstr "[Key?]: "
)po";

}  // namespace

int main() { return static_cast<int>(console::PoCatalogue<Po>::size.entries); }
