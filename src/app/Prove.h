// A level proven by the solver: it can be completed, its star can be earned, and its par is the fewest
// swipes that complete it.
#pragma once

#include <string>
#include <vector>

#include "content/LevelPieces.h"
#include "solver/Search.h"

namespace ws::app {

// Each fault names the file. The menu board is not a level to finish and has none. A search that reaches
// its limits leaves the level "not proven within N states", a fault too.
std::vector<std::string> ProveLevel(const std::string& file, const content::LevelData& level, const solver::SearchLimits& limits = {});

}  // namespace ws::app
