// practice/scoring.cpp: speed, miss rate, score and comment.
#include "practice/scoring.hpp"

namespace practice {

namespace {
std::uint16_t highScore = 0;
}  // namespace

std::uint16_t& CurrentHighScore() { return highScore; }

}  // namespace practice
