// views/key_figures.hpp: what the times of the keys tell over the key
// file, as lines of the keys view.
//
// The figures of the practices typed at a terminal (practice/key_times),
// the latest against those before, each a mean per practice; the pairs by
// the hands that type them (practice/hands); and where the latest speed
// stands among typists.  That standing rests on a study of 168,000 typists
// (Dhakal et al., 2018): their speeds had a mean of 51.6 words a minute
// and a standard deviation of 20.2, taken here as a normal distribution.
// They typed sentences freely, correcting as they liked, not with a strict
// cursor: a rough guide.
#pragma once

#include <array>
#include <cstdint>

#include "console/language.hpp"
#include "practice/hands.hpp"
#include "records/key_reader.hpp"
#include "views/chart_line.hpp"

namespace views {

inline constexpr double StudyMeanWpm = 51.6;
inline constexpr double StudySdWpm = 20.2;

// The share of the study's typists slower than wpm, in percent (0..100).
[[nodiscard]] double ShareSlowerThan(double wpm);

enum class FigureRow : std::uint8_t {
  Title,
  Median,
  P90,
  Even,
  Hesitations,
  Lost,
  Speed,
  Without,
  Blank,
  KindsTitle,
  Kind,  // one per kind of pair
  StandingTitle,
  Slower,
  Study,
};
inline constexpr std::size_t MaxFigureLines = 18;

struct KeyFigureView {
  console::Language language = console::Language::Source;
  records::PracticeFigures recent{};
  records::PracticeFigures earlier{};
  std::array<practice::KeyTotals, practice::PairKindCount> kinds{};
  std::array<FigureRow, MaxFigureLines> rows{};
  std::array<std::uint8_t, MaxFigureLines> kindOf{};  // a Kind row's kind
  std::uint8_t rowCount = 0;  // 0 when no practice has figures
};

// Lays out the figures of what reader has read, its pairs' kinds on
// layout, in language.  No rows when no practice has figures.
void PrepareKeyFigures(const records::KeyReader& reader,
                       practice::KeyboardLayout layout,
                       console::Language language, KeyFigureView& view);

// Writes row index (below view.rowCount) into line.
void RenderKeyFigureLine(const KeyFigureView& view, std::uint8_t index,
                         ChartLine& line);

}  // namespace views
