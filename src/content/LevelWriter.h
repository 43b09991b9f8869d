// Writes a level as a Tiled JSON map that the level reader takes back piece for piece: one object layer
// per group, each piece a 32 x 32 object on its cell, with its class and the properties that differ from
// their defaults.
#pragma once

#include <string>

#include "content/LevelPieces.h"

namespace ws::content {

// `title` and `par` (when 0 or more) become map properties.
std::string WriteLevelFile(const LevelData& level, const std::string& title, int par);

}  // namespace ws::content
