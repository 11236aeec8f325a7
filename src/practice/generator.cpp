// practice/generator.cpp: lines of pseudo-English from the model.
#include "practice/generator.hpp"

namespace practice {

namespace {
SentenceFlags sentenceFlags;
}  // namespace

SentenceFlags& CurrentSentenceFlags() { return sentenceFlags; }

std::uint16_t GenerateLine(const model::MarkovModel&, model::ContextWindow&,
                           SentenceFlags&, RandomState&,
                           std::span<char> line) {
  line[0] = 0;
  return 0;
}

}  // namespace practice
