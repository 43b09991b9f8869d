// Debug view of the live board's cells: receives each announced grid and hands it to the drawer.
#pragma once

#include <memory>
#include <vector>

#include "core/Channel.h"
#include "core/Types.h"
#include "platform/Component.h"
#include "platform/Render.h"
#include "platform/Ref.h"
#include "platform/Template.h"

namespace ws {

class Grid;
class GameObject;

class GridManager : public Component {
public:
    static inline ClassChannel<void(std::shared_ptr<Grid>)> TestBallSpawn;
    std::shared_ptr<Grid> LevelGrid;  // the grid most recently announced

    void PopulateGrid(std::shared_ptr<Grid> grid);
    void MoveItemInGrid(Vec2 direction);

protected:
    void OnEnable() override;
};

// Keeps the grid to draw and draws a marker per cell in the debug overlay.
class TestHelper : public DebugDrawer {
public:
    TemplatePtr EmptyBall;
    TemplatePtr OccupiedBall;
    std::vector<Ref<GameObject>> spawnedItems;
    std::shared_ptr<Grid> TestGrid;

    struct Marker {
        Vec3 center;
        Color color;
        float radius;
    };

    void SpawnItems(std::shared_ptr<Grid> grid);
    void SpawnBallAt(Vec3 position, const Template& ball);
    // What the debug overlay draws now: a sphere of radius 0.1 on every cell anchor, white when free, red when taken.
    std::vector<Marker> DebugMarkers() const;
    void DrawDebug(std::vector<DebugSphere>& out) const override;

protected:
    void OnEnable() override;
};

}  // namespace ws
