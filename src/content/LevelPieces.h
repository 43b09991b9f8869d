// A level as read from its file, and the recipe that builds a board from it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/Types.h"
#include "platform/Template.h"

namespace ws::content {

inline constexpr const char* kObstacleLayer = "Obstacles";
inline constexpr const char* kUnitLayer = "Units";
inline constexpr const char* kStarLayer = "Stars";

enum class PieceKind { Obstacle, Unit, Star, Teleporter, Battery, Transporter, Switch, Wall, Block };

struct Piece {
    int id = 0;
    std::string name;
    std::string layer;
    PieceKind kind = PieceKind::Obstacle;
    Vec2Int cell{0, 0};
    bool scaleIn = false;
    // Units.
    bool left = true, right = true, up = true, down = true, isMainPlayer = false;
    // Batteries.
    float moveSpeed = 10.0f;
    // Transporters and switches.
    int endPoint = 0;
    bool takeMyColor = false;
    Color color{1, 1, 1, 1};
    // Spike walls.
    int mySwitch = 0;
    std::vector<std::string> turnOn, turnOff;
    bool spikesUp = false;
    // Menu blocks.
    int blockType = 0;
};

struct LevelData {
    std::string name;
    int width = 5, height = 5;
    float cellSize = 10.0f;
    Vec3 origin{0.0f};
    bool isMenuLevel = false;
    bool scaleIn = false;
    int par = -1;                     // the fewest swipes, as the author states them; -1 when not stated
    std::vector<std::string> layers;  // object layers in file order
    std::vector<Piece> pieces;        // in file order
};

TemplatePtr MakeLevelTemplate(std::shared_ptr<const LevelData> data);

}  // namespace ws::content
