// fuzz/view_input.hpp: how the fuzzers of a view read their input.
//
// The first byte sets the size of the blocks the file is fed in, the
// second the view's width and glyphs; the rest is the file.  Each fuzzer
// may read more of a control byte's bits for its own choices.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "views/chart_line.hpp"

namespace fuzz {

inline constexpr std::size_t ControlBytes = 2;
inline constexpr std::uint16_t LeastWidth = 30;  // below a view's least width

struct ViewInput {
  std::uint8_t first = 0;  // the control bytes as they came
  std::uint8_t second = 0;
  std::size_t block = 1;
  std::uint16_t width = LeastWidth;
  views::GlyphSet glyphs = views::GlyphSet::Ascii;
  std::span<const std::uint8_t> file;
};

// Nothing for an input too short to hold the control bytes.
inline std::optional<ViewInput> ReadViewInput(const std::uint8_t* data,
                                              std::size_t size) {
  if (size < ControlBytes) return std::nullopt;
  ViewInput in;
  in.first = data[0];
  in.second = data[1];
  in.block = 1u + data[0];
  in.width = static_cast<std::uint16_t>(LeastWidth + data[1]);
  in.glyphs =
      data[1] % 2 == 0 ? views::GlyphSet::Ascii : views::GlyphSet::Blocks;
  in.file = std::span(data + ControlBytes, size - ControlBytes);
  return in;
}

}  // namespace fuzz
