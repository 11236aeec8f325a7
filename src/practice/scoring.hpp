// practice/scoring.hpp: speed, miss rate, score and comment.
#pragma once

#include <cstdint>

namespace practice {

// Today's best score: 0 at start-up, kept in memory only.
[[nodiscard]] std::uint16_t& CurrentHighScore();

}  // namespace practice
