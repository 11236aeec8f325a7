// coach/next_page.cpp: which page of a learner's own text file comes next.
#include "coach/next_page.hpp"

namespace coach {

NextPage ChooseNextPage(std::span<const std::uint8_t> file, std::uint16_t width,
                        const std::optional<records::TextPage>& latest,
                        text::Page& page) {
  NextPage next;
  // Without a latest page, the defaults of next stand: FirstTime and its initial place.
  if (latest) {
    std::uint32_t line = latest->line;
    next.found = PageFound::AtItsPlace;
    if (text::OpeningSum(file, line) != latest->sum) {
      const std::optional<std::uint32_t> moved =
          text::FindOpening(file, latest->sum, line);
      next.found = moved ? PageFound::Moved : PageFound::ByLine;
      line = moved.value_or(line);
    }
    // Lays out the page typed last again, just to learn where it ends at this width. Its atEnd and
    // next must be read before the MakePage below overwrites page.
    text::MakePage(file, {line, latest->column}, width, page);
    next.fromTheTop = page.atEnd;
    next.place = page.atEnd ? text::FirstPlace : page.next;
  }
  text::MakePage(file, next.place, width, page);
  return next;
}

records::TextPage TypedPage(std::span<const std::uint8_t> file,
                            std::string_view fileField,
                            const text::Page& page) {
  // An empty page has no first line to read, so the file's first place stands in.
  const text::TextPlace place =
      page.count > 0 ? page.lines[0].place : text::FirstPlace;
  return {.file = fileField,
          .line = place.line,
          .column = place.column,
          .sum = text::OpeningSum(file, place.line)};
}

}  // namespace coach
