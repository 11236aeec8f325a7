// shell/figures.cpp: what the times of a practice's keys tell.
#include "shell/figures.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "console/dialogue.hpp"
#include "console/messages.hpp"
#include "console/real_math.hpp"
#include "console/screen.hpp"
#include "console/time_units.hpp"
#include "practice/key_times.hpp"

namespace shell {

namespace {

namespace msg = console::msg;

constexpr std::uint64_t TenthsPerSecond = 10;
// A tenth of a second is 100 ms; WriteSeconds counts in this unit so that it needs no floating
// point.
constexpr std::uint64_t MsPerTenthSecond =
    console::MsPerSecond / TenthsPerSecond;
constexpr std::string_view MsUnit = " ms";

void WriteMs(std::uint64_t ms) {
  console::WriteNumber(static_cast<std::int32_t>(ms), 0);
  console::WriteText(MsUnit);
}

// A time in seconds to the nearest tenth: "8.2".
void WriteSeconds(std::uint64_t ms) {
  // Adding half a tenth before dividing rounds to the nearest: 8149 ms gives 81 tenths and 8150 ms
  // gives 82, shown as 8.2. Rounding comes before the split into whole and tenth so that a carry
  // reaches the seconds: 9960 ms is 100 tenths, written 10.0.
  const std::uint64_t tenths = (ms + MsPerTenthSecond / 2) / MsPerTenthSecond;
  console::WriteNumber(static_cast<std::int32_t>(tenths / TenthsPerSecond), 0);
  console::WriteChar('.');
  console::WriteNumber(static_cast<std::int32_t>(tenths % TenthsPerSecond), 0);
}

// The kind of pair whose timed hits took longest on the mean, and that mean;
// nothing when no pair of a kind was timed.
struct SlowestKind {
  practice::PairKind kind = practice::PairKind::None;
  double meanMs = 0.0;
};
std::optional<SlowestKind> Slowest(const practice::PracticeKeys& keys,
                                   practice::KeyboardLayout layout) {
  const auto kinds = practice::KindTotals(layout, keys.pairs);
  std::optional<SlowestKind> slowest;
  // Index 0 is passed over, so a kind found here is at least 1, which the lookup in PairKindNames
  // relies on.
  for (std::size_t k = 1; k < kinds.size(); ++k) {
    const std::optional<double> mean = practice::MeanMs(kinds[k]);
    // A kind without a mean is skipped. The first kind with one is taken as it is, and later ones
    // replace it only when strictly slower, so of equal means the lowest index stays.
    if (mean && (!slowest || *mean > slowest->meanMs)) {
      slowest = SlowestKind{static_cast<practice::PairKind>(k), *mean};
    }
  }
  return slowest;
}

}  // namespace

void ShowPracticeFigures(const practice::Practice& p,
                         practice::KeyboardLayout layout) {
  using namespace console;
  if (!ScreenIsTerminal()) return;
  const std::optional<practice::KeyFigures> f =
      practice::FiguresOf(p.keys.times);
  // Without figures nothing at all is written, not even the closing blank line.
  if (!f) return;
  WriteText(msg::FlowLead);
  WriteMs(f->medianMs);
  WriteText(std::string_view("  90% "));
  WriteMs(f->p90Ms);
  WriteText(msg::FlowEven);
  WriteNumber(f->consistency, 0);
  WriteText(msg::FlowHesitations);
  WriteNumber(f->hesitations, 0);
  WriteLine(msg::HistoryTimes);
  WriteText(msg::LostLead);
  WriteSeconds(f->lostMs);
  WriteText(msg::SecondsUnit);
  // The closing bracket belongs to this branch, so it appears only when there is a speed to show.
  if (const std::optional<double> without = practice::SpeedWithout(
          p.totals.typedChars, p.keys.practiceMs, f->lostMs)) {
    WriteText(msg::WithoutLead);
    WriteNumber(static_cast<std::int32_t>(console::RoundedWhole(*without)), 0);
    WriteText(msg::SpeedUnit);
    WriteChar(')');
  }
  if (const std::optional<SlowestKind> slowest = Slowest(p.keys, layout)) {
    WriteText(msg::SlowestKindLead);
    // The names start with the first real kind, so kind 1 reads entry 0; a kind of 0 would wrap
    // round to an index far out of range.
    WriteText(msg::PairKindNames[static_cast<std::size_t>(slowest->kind) - 1]);
    WriteChar(' ');
    WriteMs(console::RoundedWhole(slowest->meanMs));
  }
  // The first call ends the line of lost time, whose optional parts write no line end themselves;
  // the second leaves the blank line.
  WriteNewLine();
  WriteNewLine();
}

}  // namespace shell
