// The game's hints from the solver: the swipes taken so far are played on the level's start in the
// solver's model, and the shortest routes are searched from where they lead.
#pragma once

#include <memory>
#include <vector>

#include "content/LevelPieces.h"
#include "flow/RouteAdvice.h"
#include "solver/Search.h"

namespace ws::solver {

// What the solver says about the board of level `levels[id]` after `swipes` (keys W, A, S, D).
RouteAdvice Advise(const content::LevelData& level, const std::string& swipes, const SearchLimits& limits = {2'000'000, false});

// A finder over the catalogue's levels, safe to call from any thread (it reads only the levels).
RouteFinder MakeRouteFinder(std::vector<std::shared_ptr<const content::LevelData>> levels);

}  // namespace ws::solver
