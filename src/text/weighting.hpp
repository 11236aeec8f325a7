// text/weighting.hpp: the generator's choice weighted toward given codes
// and pairs, and kept inside a set of codes.
//
// The model gives each successor of a context its share of the draws.  A
// choice table multiplies every share by a weight, from the successor's code
// and from the pair it makes with the code before it (the context's last),
// leaves out the successors outside a set of codes, and renormalises each
// list; the generator still takes one draw per choice, and only ever takes
// a step that the model has.  A table is prepared once for a model, its
// weights and its set, and then read for every character.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>

#include "model/context_graph.hpp"
#include "model/tables.hpp"

namespace text {

// A weight in 1/WeightOne: WeightOne leaves a share as the model gives it.
// A weight below WeightOne counts as WeightOne, so Weights{} changes nothing.
using Weight = std::uint16_t;
inline constexpr Weight WeightOne = 256;
// The most that a successor's weight can be: that of its code and its pair
// together, and the weight the choice gives it for what follows it.  Every
// other successor keeps at least its own share, so no share grows more than
// 8 times when its list is renormalised.  A fourth-order model of a small
// sample leaves most characters no choice, so a weight acts only where the
// model branches: with at most 4 times, three weak letters of middle
// frequency come up 2.2 times as often even with the look-ahead; with 8
// times, 3.1 times as often, and the lines stay as probable under the model
// as its own (the README's Performance section has the figures).
inline constexpr Weight MaxWeight = 8 * WeightOne;

// The weights of the codes, and of the pairs (the code before, the code).
// The generator chooses case-folded codes and makes capitals after, so a
// capital and its small letter share one code, and one weight: whoever
// weighs keys folds the two letters' counts (their hits, misses and times
// summed) before judging the code, and the same for each pair.  A line's
// first character mostly follows the space that ended the line before it
// (a space the line drops), so the pair of a line start is best counted as
// the pair after a space; Enter, which the generator never writes, has no
// code.
struct Weights {
  std::array<Weight, model::CodeCount + 1> ofCode{};  // [0] unused
  // [before][code]; [0][*] and [*][0] unused.
  std::array<std::array<Weight, model::CodeCount + 1>, model::CodeCount + 1>
      ofPair{};
  // The most a weight can be, MaxWeight unless a lesson's letter still to
  // judge asks for more (up to MostWeight).
  Weight most = MaxWeight;
};
// The most that Weights::most can be: a letter that a lesson brought in is
// favoured as strongly as the text allows, up to 64 times, until it is
// judged, so that even a rare letter is typed often enough for that.
inline constexpr Weight MostWeight = 64 * WeightOne;
// The weight of a successor code after the code before: the product of its
// code's and its pair's, each at least WeightOne, at most weights.most.
[[nodiscard]] Weight StepWeight(const Weights& weights, model::CharCode before,
                                model::CharCode code);

// A set of codes: bit c stands for code c (1..CodeCount); other bits are
// ignored.
using CodeSet = std::uint32_t;
[[nodiscard]] constexpr CodeSet CodeBit(model::CharCode code) {
  return CodeSet{1} << code;
}
inline constexpr CodeSet EveryCode =
    ((CodeSet{1} << (model::CodeCount + 1)) - 1) & ~CodeBit(model::NoCode);
[[nodiscard]] constexpr bool InSet(CodeSet set, model::CharCode code) {
  return (set & CodeBit(code)) != 0;
}

// What the generator reads for every character of a line made with weights
// or within a set.  It serves the model it was prepared for, as that model
// stood: prepare it again whenever the model, the weights or the set change.
struct ChoiceTable {
  // The record counts of the model it was prepared for; all 0 before the
  // first preparation.
  std::array<model::RecordIndex, model::Levels + 1> shape{};
  // True when the set leaves a code out: every line then keeps to the set.
  bool restricted = false;
  // Per level-4 record: a draw (0..32767) below this picks it, or a record
  // before it in its list; 0..ChoiceDraws, rising along each list.
  std::array<std::uint16_t, model::MaxNodes + 1> below{};
  // Per level-3 record, when restricted: the context can go on for ever
  // with codes of the set alone.
  std::bitset<model::MaxNodes + 1> usable{};
  // When restricted, the contexts a line starts again from (1..restartCount):
  // usable, and made of codes of the set alone, each as a ContextSlot.
  model::RecordIndex restartCount = 0;
  std::array<std::uint32_t, model::MaxNodes + 1> restarts{};
  // When restricted, the shorter contexts: a usable context whose steps
  // inside the set write few codes (at most FewWays) leaves its list,
  // BackOffShare of the draws, for that of a usable context alike in its
  // last three codes (after a space, in that space alone), any of them as
  // likely (itself among them), where those write codes it does not.  The
  // line goes on from that context, so that each step is one the sample
  // made after those three codes (or a word the sample began after a
  // space), and a few letters still make varied words.  Per level-3
  // record: its alike contexts, as ContextSlots, are alike[alikeAt[k]] up
  // to alikeAt[k] + alikeCount[k]; a count of 0 keeps to its own list.
  std::array<std::uint32_t, model::MaxNodes + 1> alike{};
  std::array<model::RecordIndex, model::MaxNodes + 1> alikeAt{};
  std::array<model::RecordIndex, model::MaxNodes + 1> alikeCount{};
};
// A context of at most this many steps inside a lesson's set backs off.
inline constexpr std::size_t FewWays = 2;
// Of the draws 0..32767, those below this back off: half.
inline constexpr std::uint16_t BackOffShare = 16384;

// The working space of PrepareChoice; what it holds between calls is of no
// use.  Taken for the preparation alone, it can be given back after.
struct ChoiceScratch {
  model::ContextGraph graph;
  // Per level-4 record: the weight of its code and pair (0 when it is left
  // out), and the weight the choice gives it.
  std::array<Weight, model::MaxNodes + 1> stepWeight;
  std::array<Weight, model::MaxNodes + 1> weight;
  // The look-ahead's figures, in single precision: they only rank the
  // steps, to a weight of 1/WeightOne.  Per level-4 record: the gain of its
  // own weight, ln(stepWeight / WeightOne), and its chance under the
  // choice.  Per level-3 record: what the steps from it are worth, looking
  // ahead, and the same one character further.
  std::array<float, model::MaxNodes + 1> gain;
  std::array<float, model::MaxNodes + 1> chance;
  std::array<float, model::MaxNodes + 1> worth;
  std::array<float, model::MaxNodes + 1> furtherWorth;
  // The steps of the set that lead into each context: those of level-3
  // record k are steps[firstStep[k]] up to steps[firstStep[k + 1]].
  std::array<model::RecordIndex, model::MaxNodes + 2> firstStep;
  std::array<model::RecordIndex, model::MaxNodes + 1> steps;
  // Per level-3 record: its steps of the set that lead to a context not yet
  // found to end.
  std::array<std::uint8_t, model::MaxNodes + 1> waysOn;
  std::array<model::RecordIndex, model::MaxNodes + 1> ending;  // to visit
  std::bitset<model::MaxNodes + 1> usable;
};

enum class [[nodiscard]] ChoiceStatus : std::uint8_t{
    Ready,    // table is prepared for the model, the weights and the set
    NoModel,  // the model holds no context: table is unchanged
    NoWayOn,  // no context of the model can go on for ever inside the set,
              // so no line can be made of its codes: table is unchanged
};

// Prepares table for lines from m that favour weights and keep to set.
// A successor's share is multiplied by its StepWeight, and further by what
// the characters likely to follow it gain from theirs, so that a list also
// favours the successors that lead to weak characters (see LookAhead in the
// .cpp); within a list the weights differ at most weights.most / WeightOne
// times.  With weights that are all alike the lines are the model's own.
// When set holds every code, lines miss and start again where the model's
// own lines do.  Otherwise every successor outside the set, and every one
// that leads to a context that cannot go on inside it, is left out, so
// that a line never misses and holds only codes of the set.  The tree must
// keep the rules of CheckInvariants.
ChoiceStatus PrepareChoice(const model::MarkovModel& m, const Weights& weights,
                           CodeSet set, ChoiceScratch& scratch,
                           ChoiceTable& table);

}  // namespace text
