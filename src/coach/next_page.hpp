// coach/next_page.hpp: which page of a learner's own text file comes next.
//
// A learner who types a file goes on after the last page typed, also
// another day, from the key file alone: its latest line of a page of the
// file (records/text_place) tells where that page began and the sum of its
// opening.  A file edited since is matched by that content: the page is
// looked for where its line was, then at the nearest line whose opening
// has the same sum, and only when none has, at its line's number.  After
// the file's last page the first comes again.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "records/key_file.hpp"
#include "text/pages.hpp"

namespace coach {

// How the page typed last was found in the file as it is now.
enum class PageFound : std::uint8_t {
  FirstTime,   // no page of the file was typed yet: the first
  AtItsPlace,  // its opening is where it was
  Moved,       // its opening is at another line (the file was edited)
  ByLine,      // its opening is nowhere: at its line's number
};

struct NextPage {
  text::TextPlace place;  // where the page to type begins
  PageFound found = PageFound::FirstTime;
  bool fromTheTop = false;  // the page typed last was the file's last
};

// The page to type in file (a text with a line to type, text::KindOfText)
// at width, after latest, the page typed last (none: the first), into page.
[[nodiscard]] NextPage ChooseNextPage(
    std::span<const std::uint8_t> file, std::uint16_t width,
    const std::optional<records::TextPage>& latest, text::Page& page);

// What the key line of a practice of page tells, for the file whose field
// is fileField; it points into fileField.
[[nodiscard]] records::TextPage TypedPage(std::span<const std::uint8_t> file,
                                          std::string_view fileField,
                                          const text::Page& page);

}  // namespace coach
