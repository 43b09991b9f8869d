// The catalogue held to the bar (solver/Bar.h): each fault names the level it is about.
#pragma once

#include <string>
#include <vector>

#include "content/Catalogue.h"

namespace ws::app {

// Every level measured over its whole graph: luck, the greedy player and idle obstacles everywhere, the
// full bar on the last chapter, par and dead ground rising along each chapter, and each chapter's first
// level needing the chapter's idea.
std::vector<std::string> CheckCatalogueBar(const content::Catalogue& catalogue);

// The level without the pieces of an idea (obstacles, helpers, flags, batteries, pads, switches); false
// when the idea is not one of these.
bool WithoutIdea(const std::string& idea, content::LevelData& level);

}  // namespace ws::app
