// A level proven by the solver: it can be completed, its star can be earned, and its par is the fewest
// swipes that complete it.
#pragma once

#include <string>
#include <vector>

#include "content/LevelPieces.h"

namespace ws::app {

// Each fault names the file. The menu board is not a level to finish and has none.
std::vector<std::string> ProveLevel(const std::string& file, const content::LevelData& level);

}  // namespace ws::app
