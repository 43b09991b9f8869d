// The catalogue held to the bar (solver/Bar.h): each fault names the level it is about.
#pragma once

#include <string>
#include <vector>

#include "content/Catalogue.h"

namespace ws::app {

// Every level measured over its whole graph: luck, the greedy player and idle obstacles everywhere, the
// full bar on the last chapter, par never falling and dead ground rising (a positive rank correlation)
// along each chapter, and each chapter's first level needing the chapter's idea: without it unsolvable or
// longer (for batteries: of another length).
std::vector<std::string> CheckCatalogueBar(const content::Catalogue& catalogue);

// The level without the pieces of an idea: obstacles, helpers, direction flags, every battery but one,
// pads, or switches (their walls staying as they start); false when the idea is not one of these.
bool WithoutIdea(const std::string& idea, content::LevelData& level);

}  // namespace ws::app
