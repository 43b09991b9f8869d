// The ideas a level can bring, one a level: which pieces make each, whether a level uses it, and the level
// without it, so that a level that introduces an idea can be shown to need it.
#pragma once

#include <string>
#include <vector>

#include "content/LevelPieces.h"

namespace ws::solver {

// obstacles, helpers, flags, batteries, pads, one-way, switches, two-switches, in the order they are taught.
const std::vector<std::string>& IdeaNames();
bool KnownIdea(const std::string& idea);

// Whether the level holds the idea's pieces: an obstacle, a helper unit, a unit with a direction turned off,
// more than one battery, a pad, a pad that sends one way (its end point lies off the board), a switch,
// more than one switch.
bool UsesIdea(const std::string& idea, const content::LevelData& level);

// The level without the idea's pieces: no obstacles; no helpers; no helper with a direction turned off; one
// battery; no pads; no one-way pads (each arrival, its anchor and the pads sending to it); no switches
// (their walls staying as they start); only the first switch. False when the idea is not known.
bool WithoutIdea(const std::string& idea, content::LevelData& level);

// Batteries are errands, not aids: with fewer a level is shorter, so what a battery level needs is that the
// count changes par. Every other idea is an aid: without it a level cannot be completed or takes longer.
bool NeedsIdea(const std::string& idea, int par, int parWithout);

}  // namespace ws::solver
