// Random boards of a given size and set of pieces, laid out the way the level reader accepts them: one
// obstacle or unit per cell, one piece with a trigger per cell, a teleporter with its batteries.
#pragma once

#include <cstdint>
#include <random>

#include "content/LevelPieces.h"

namespace ws::solver {

struct PieceSet {
    int units = 1;       // the player's unit among them
    int obstacles = 3;
    int stars = 1;
    int batteries = 1;   // with a teleporter when above 0
    int padPairs = 0;
    bool twoWayPads = true;  // else each pair sends one way only
    int switches = 0;
    int walls = 0;       // each follows a switch; some start raised
    bool wallsOnPieces = false;  // a wall may stand on a star, battery, pad, switch or the teleporter
    bool directionFlags = false;  // units that refuse some directions
};

content::LevelData ProposeBoard(int width, int height, const PieceSet& pieces, std::mt19937_64& random);

}  // namespace ws::solver
