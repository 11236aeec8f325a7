// records/text_place.hpp: where the latest practice of a text file began,
// read back from the key file alone.
//
// Every practice of a file's page adds its key line with the file, the
// line and column where the page began and the sum of its opening
// (records/key_file).  The latest of them is the only one that counts, so
// the file is read from its end back, a block at a time, and the reading
// stops at the first such line: a key file of years of practices costs no
// more than its last few, when the text was practised lately.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "console/name.hpp"
#include "records/key_file.hpp"

namespace records {

// The page that a line of the key file tells of (its line end cut off),
// when it is a practice of mode "text" of the file whose field is file,
// with its line (from 1), column and sum each once and in their form;
// nothing for any other line.  Its file in the page is a view of line.
[[nodiscard]] std::optional<TextPage> TextPageOfLine(std::string_view line,
                                                     std::string_view file);

enum class [[nodiscard]] PlaceRead : std::uint8_t{
    Found,        // page holds the latest page of the file
    None,         // the key file has no whole line of a page of it
    NotFound,     // there is no key file
    Failed,       // it could not be opened (another user's link, a FIFO, a
                  // device) or read
    OutOfMemory,  // no room to read it
};
// The latest page of the file whose field is file in the key file called
// keyFile, as far as the file was long when the reading began, into page
// (its file left empty).  A last line without its line end was cut short,
// and is none.
PlaceRead ReadLatestPage(const console::Name& keyFile, std::string_view file,
                         TextPage& page);

}  // namespace records
