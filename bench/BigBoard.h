// The big board the benchmarks load: 64 x 64 cells, 1,024 units, 512 obstacles and 128 stars, laid
// out so that every unit slides on every swipe left or right. Even rows hold the units, packed
// against one side (32 a row, the player first); odd rows hold the obstacles and the stars, out of
// the units' way, so a slide crosses no piece and the board plays the same swipe after swipe.
#pragma once

#include "content/LevelPieces.h"

namespace ws::bench {

inline constexpr int kBigBoardSide = 64;

content::LevelData BigBoard();

}  // namespace ws::bench
