// The catalogue held to the bar (solver/Bar.h): each fault names the level it is about.
#pragma once

#include <string>
#include <vector>

#include "content/Catalogue.h"

namespace ws::app {

// Every level measured over its whole graph: luck, the greedy player and idle obstacles everywhere, the
// full bar on the last chapter, par never falling and dead ground rising (a positive rank correlation)
// along each chapter, each chapter after the first opening with a new idea, and every level that introduces
// an idea needing it (solver/Ideas.h) with no level before it using its pieces.
std::vector<std::string> CheckCatalogueBar(const content::Catalogue& catalogue);

}  // namespace ws::app
