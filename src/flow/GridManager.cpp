// Debug view of the board's cells: the last announced grid, handed on to the drawer, and its markers.
#include "flow/GridManager.h"

#include "flow/Grid.h"
#include "flow/LevelInfo.h"
#include "motion/GetInput.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"

namespace ws {

void GridManager::OnEnable() {
    Listen<&GridManager::PopulateGrid>(LevelInfo::LevelLoadedWithGrid);
    Listen<&GridManager::MoveItemInGrid>(GetInput::moveDir);
}

// Stores the grid before raising, so a handler that looks at LevelGrid already finds the new one.
void GridManager::PopulateGrid(std::shared_ptr<Grid> grid) {
    LevelGrid = grid;
    TestBallSpawn.Raise(std::move(grid));
}

// Changes no cell; a move that comes before a grid was announced is only logged.
void GridManager::MoveItemInGrid(Vec2 /*direction*/) {
    if (!LevelGrid) engine().log().Error("Cant input move grid null");
}

void TestHelper::OnEnable() { Listen<&TestHelper::SpawnItems>(GridManager::TestBallSpawn); }

void TestHelper::SpawnItems(std::shared_ptr<Grid> grid) { TestGrid = std::move(grid); }

void TestHelper::SpawnBallAt(Vec3 position, const Template& ball) {
    spawnedItems.emplace_back(&engine().Instantiate(ball, position, ball.rotation));
}

// Built afresh from the grid's current values on each call; empty until a grid has arrived.
std::vector<TestHelper::Marker> TestHelper::DebugMarkers() const {
    std::vector<Marker> markers;
    if (!TestGrid) return markers;
    constexpr Color kFree{1, 1, 1, 1};
    constexpr Color kTaken{1, 0, 0, 1};
    // Column by column, one marker at each cell's anchor corner, not its middle. Values above 0
    // are red, so an obstacle (1) and a unit (2) look alike, while an empty cell (0) is white.
    for (int x = 0; x < TestGrid->width; ++x)
        for (int y = 0; y < TestGrid->height; ++y)
            markers.push_back({TestGrid->GetWorldPosition(x, y), TestGrid->GetValue(x, y) > 0 ? kTaken : kFree, 0.1f});
    return markers;
}

// Appends to the caller's list and leaves what it already holds.
void TestHelper::DrawDebug(std::vector<DebugSphere>& out) const {
    for (const Marker& m : DebugMarkers()) out.push_back({m.center, m.color, m.radius});
}

}  // namespace ws
