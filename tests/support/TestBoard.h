// A hand-built level board for unit tests: a LevelInfo root with its three tile maps and pieces laid on
// cell anchors, plus the input object that keeps the task counter.
#pragma once

#include <string>
#include <utility>

#include "core/Types.h"
#include "flow/Grid.h"
#include "flow/LevelInfo.h"
#include "motion/DeathEffect.h"
#include "motion/GetInput.h"
#include "motion/UnitMover.h"
#include "platform/Audio.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"

namespace ws::test {

class TestBoard {
public:
    // Pieces must be added before the first frame: the board lays its grid then.
    explicit TestBoard(Engine& engine, Vec2Int size, float cellSize = 1.0f, std::string name = "Board")
        : engine_(engine),
          cellSize_(cellSize),
          root(engine.CreateObject(std::move(name))),
          obstacles(engine.CreateObject("Obstacles", &root)),
          units(engine.CreateObject("Units", &root)),
          stars(engine.CreateObject("Stars", &root)),
          info(root.AddComponent<LevelInfo>()) {
        info.GridSize = size;
        info.CellSize = cellSize;
        info.ObsticalTileMap = &obstacles;
        info.MovingUnitTileMap = &units;
        info.StarTileMap = &stars;
    }

    Vec3 At(int x, int y) const { return {cellSize_ * static_cast<float>(x), 0.0f, cellSize_ * static_cast<float>(y)}; }

    GameObject& AddObstacle(int x, int y) {
        GameObject& o = engine_.CreateObject("Obstacle", &obstacles);
        o.SetPosition(At(x, y));
        return o;
    }

    UnitMover& AddUnit(int x, int y, std::string name = "Unit", bool mainPlayer = false) {
        GameObject& o = engine_.CreateObject(std::move(name), &units);
        o.SetPosition(At(x, y));
        auto& mover = o.AddComponent<UnitMover>();
        mover.isMainPlayer = mainPlayer;
        o.AddComponent<DeathEffect>().isMainPlayer = mainPlayer;
        return mover;
    }

    int Cell(int x, int y) const { return info.grid ? info.grid->GetValue(x, y) : CellOutside; }

private:
    Engine& engine_;
    float cellSize_;

public:
    GameObject& root;
    GameObject& obstacles;
    GameObject& units;
    GameObject& stars;
    LevelInfo& info;
};

// The scene's input object: an audio source for the swipe sound and the task counter.
inline GetInput& CreateInput(Engine& engine) {
    GameObject& o = engine.CreateObject("Input");
    o.AddComponent<AudioSource>();
    return o.AddComponent<GetInput>();
}

}  // namespace ws::test
