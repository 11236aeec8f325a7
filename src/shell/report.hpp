// shell/report.hpp: what the views share: the name they are given, the
// file they read, the lines that tell of it, and their lines on the screen.
//
// A view (--history, --keys) reads a file as long as it was when the view
// began, never waiting on a read, and shows it on standard output; what it
// could not do is one line on standard error.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

#include "console/files.hpp"
#include "records/key_reading.hpp"
#include "views/chart_line.hpp"

namespace shell {

// A view's file is read in blocks of this many bytes, straight into them.
inline constexpr std::size_t ReadBlockSize = 64 * 1024;

// Why a name given on the command line cannot be a view's file: it must
// be 1 to 127 bytes, without a blank (the file layer takes a name up to
// its first blank: one with a blank is not taken, rather than taken for
// another).  Empty when it can.
[[nodiscard]] std::string_view NameRefusal(std::string_view name);
// Why a file could not be read, in the line that tells it.
[[nodiscard]] std::string_view WhyNotRead(console::FileStatus status);
// The one line on standard error for the file called name that could not
// be read: "pnt: cannot read 'NAME': WHY", tail after it, and a line end.
// Returns the exit code of that, 1.
int NotRead(std::string_view name, std::string_view why,
            std::string_view tail = {});
// The line on standard error for a view that the screen took not all of;
// returns 1.
int NotShown();

// The width that a view is fitted to: the terminal's, or 80 through a pipe.
[[nodiscard]] std::uint16_t ViewWidth();
// The glyphs of the screen: blocks on a UTF-8 terminal, ASCII elsewhere.
[[nodiscard]] views::GlyphSet ViewGlyphs();
// Whether a view may go through the user's pager: not with --no-pager.
enum class Paging : std::uint8_t { Allowed, Never };
// On a terminal, and when paging allows it, sends the rest of the view
// through the user's pager (console/terminal) when it is longer than the
// screen: lines is its length, 0 when it is not known ahead, and then it
// always goes (the pager shows one screen and quits).  Through a pipe it
// does nothing.
void PageView(Paging paging, std::uint32_t lines);
// Writes one line of a view and its line end.
void ShowViewLine(const views::ChartLine& line);

// How the reading of a view's file ended.
enum class [[nodiscard]] ViewRead : std::uint8_t{
    Read,     // to its length when the read began
    Failed,   // a read failed
    Stopped,  // the screen took not all: nothing more is shown
};
// Reads file to the length it had when the reading began, a block at a
// time, and hands each to feed, which returns whether the screen took all
// that it showed.
template <typename Feed>
ViewRead ReadAsItWas(console::File& file, std::span<std::uint8_t> block,
                     Feed feed) {
  std::uint64_t left = console::FileLength(file);
  while (left > 0) {
    const std::size_t wanted =
        left < block.size() ? static_cast<std::size_t>(left) : block.size();
    const std::size_t n = console::ReadBytes(file, block.first(wanted));
    if (n == 0) break;
    left -= n;
    if (!feed(std::span<const std::uint8_t>(block.first(n)))) {
      return ViewRead::Stopped;
    }
  }
  return file.failed ? ViewRead::Failed : ViewRead::Read;
}

// Why a view's file could not be read or shown when memory ran out.
inline constexpr std::string_view NoRoom = "out of memory";
// Why the key file could not be read, in the line that tells it; empty
// when it was.
[[nodiscard]] std::string_view WhyNotRead(records::KeyRead read);

}  // namespace shell
