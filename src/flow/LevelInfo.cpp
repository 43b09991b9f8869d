// The level board: its grid from the authored pieces, the cell channels, move passes repeated until the
// board is at rest, and the star count.
#include "flow/LevelInfo.h"

#include <algorithm>

#include "flow/GameManager.h"
#include "flow/Grid.h"
#include "motion/DeathEffect.h"
#include "motion/GetInput.h"
#include "motion/UnitMover.h"
#include "objects/CollectableStar.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"

namespace ws {

void LevelInfo::OnEnable() {
    Listen<&LevelInfo::MoveUnit>(MoveUnitToDir);
    Listen<&LevelInfo::Swiped>(GetInput::moveDir);
    if (GameManager* manager = GameManager::instance.get())
        Listen<&LevelInfo::DestroyLevelOnExit>(manager->HomeScreenOpen);
    Listen<&LevelInfo::MoveToOldDir>(RecalculateMovement);
    Listen<&LevelInfo::ChangeValueAt>(setCellValue);
    Listen<&LevelInfo::_GetValueAt>(GetValueAt);
    Listen<&LevelInfo::_SetValueAt>(SetValueAt);
    Listen<&LevelInfo::_SetPieceAt>(SetPieceAt);
    Listen<&LevelInfo::_GetPieceAt>(GetPieceAt);
    Listen<&LevelInfo::_UnitEntering>(UnitEntering);
    Listen<&LevelInfo::_LevelStarCollected>(CollectableStar::starColleted);
    Listen<&LevelInfo::_IsCollectedAllStar>(IsCollectedAllStar);
    Listen<&LevelInfo::_ResetLevelCollectedStar>(ResetLevelCollectedStar);
    Listen<&LevelInfo::_IsRepeatWaiting>(IsRepeatWaiting);
    Listen<&LevelInfo::_IsLooping>(IsLooping);
}

void LevelInfo::OnStart() { InitilizeGrid(); }

void LevelInfo::InitilizeGrid() {
    grid = std::make_shared<Grid>(GridSize.x, GridSize.y, CellSize, OriginPosition);
    // Room for the passes of any slide that crosses the board, so that sliding allocates nothing.
    slideBoards_.reserve(static_cast<std::size_t>(2 * (std::max(GridSize.x, 0) + std::max(GridSize.y, 0)) + 16));
    // The grid must exist before pieces are laid, and they must be laid before LevelLoadedWithGrid
    // hands it out. Listeners share this same Grid object, so later steps change what they hold.
    SetGridData();
    LevelLoadedWithGrid.Raise(grid);
    if (!StarTileMap)
        engine().log().Warning("Level " + gameObject().Path() + ": StarTileMap is not assigned, the board counts no stars");
    TotalLevelStar = StarTileMap ? static_cast<int32_t>(StarTileMap->childCount()) : 0;
}

// Units are laid after obstacles, so in a cell holding both the unit is written last. A missing
// tile map only logs a warning; the other is still laid.
void LevelInfo::SetGridData() {
    const auto lay = [&](const Ref<GameObject>& tileMap, const char* field, int32_t value) {
        GameObject* map = tileMap.get();
        if (!map) {
            engine().log().Warning("Level " + gameObject().Path() + ": " + field + " is not assigned, the board has none of its pieces");
            return;
        }
        for (const auto& piece : map->children()) {
            grid->SetValue(piece->position(), value);
            grid->SetPiece(piece->position(), Ref<GameObject>(piece.get()));
        }
    };
    lay(ObsticalTileMap, "ObsticalTileMap", CellObstacle);
    lay(MovingUnitTileMap, "MovingUnitTileMap", CellUnit);
}

// MoveUnit raises stepsStarted, so comparing it before and after tells whether the swipe set a
// unit moving. Repeat passes call MoveToThatDir directly and so do not raise SwipeTaken again.
void LevelInfo::Swiped(Vec2 direction) {
    const int before = stepsStarted;
    MoveToThatDir(direction);
    if (!isMenuLevel && stepsStarted > before) SwipeTaken.Raise(direction);
}

// Runs one pass over the units. While isRunning is set a swipe is dropped before oldDir changes,
// so the waiting repeat still goes the way the slide began.
void LevelInfo::MoveToThatDir(Vec2 direction) {
    if (isRunning || IsGoing()) return;
    oldDir = direction;
    if (!grid) {
        engine().log().Info("Grid null you tried to move");
        return;
    }
    // A board met again at the start of a pass of the same slide comes round for ever.
    if (!repeating_) {
        slideBoards_.clear();
        looping_ = false;
    }
    const uint64_t board = BoardHash();
    // If the passes began on boards A, B, C and the next begins on B, looping_ turns true and
    // stays so until a fresh swipe clears it. Nothing more is stored meanwhile, so the list stops
    // growing.
    if (std::find(slideBoards_.begin(), slideBoards_.end(), board) != slideBoards_.end()) looping_ = true;
    else if (!looping_) slideBoards_.push_back(board);
    // Both sweeps reach the unit nearest the far edge first, so a line of units advances together.
    if (DirEquals(direction, Direction::left) || DirEquals(direction, Direction::down)) {
        // The next cell in the direction of travel has already been visited, so a unit that steps
        // there is not asked again in this pass. Moving right on a width of 5, x runs from 4 to 0:
        // a unit at 3 goes before one at 2.
        for (int x = 0; x < grid->width; ++x)
            for (int y = 0; y < grid->height; ++y)
                if (grid->GetValue(x, y) == CellUnit) moveObject(x, y, direction);
    } else if (DirEquals(direction, Direction::right) || DirEquals(direction, Direction::up)) {
        for (int y = grid->height - 1; y >= 0; --y)
            for (int x = grid->width - 1; x >= 0; --x)
                if (grid->GetValue(x, y) == CellUnit) moveObject(x, y, direction);
    }
}

void LevelInfo::moveObject(int x, int y, Vec2 direction) {
    GameObject* piece = grid->GetPiece(x, y);
    if (!piece) {
        grid->SetValue(x, y, CellEmpty);  // the unit that stood here is gone
        return;
    }
    UnitMover* unit = piece->GetComponent<UnitMover>();
    if (!unit) {
        engine().log().Warning("Unit " + piece->Path() + " has no UnitMover and cannot move");
        return;
    }
    if (unit->isValidMoveDir(direction)) unit->CanMoveToThatDir(direction);
}

void LevelInfo::MoveUnit(Vec3 unitPosition, Vec2Int direction, UnitMover* unit) {
    // A board that has not set up yet, or is going, takes no part; nor does a unit of another board.
    if (!grid || !unit || IsGoing() || !Owns(unit->gameObject())) return;
    // From cell (2, 1) with direction (1, 0) the target is (3, 1). Only CellEmpty lets the step
    // start; RecalculateMovement then asks for the next pass, so a pass in which no unit steps
    // ends the slide.
    const Vec2Int cell = grid->GetXY(unitPosition);
    const Vec2Int target = cell + direction;
    if (grid->GetValue(target.x, target.y) == CellEmpty) {
        unit->MoveToPosition(grid->GetWorldPosition(target.x, target.y));
        ++stepsStarted;
        RecalculateMovement.Raise();
    }
    LevelLoadedWithGrid.Raise(grid);
}

// Several units may step in one pass and each raises RecalculateMovement; once the routine has set
// isRunning, further raises start no second one.
void LevelInfo::MoveToOldDir() {
    if (!isRunning) StartRoutine("WaitBeforeNewStart", WaitBeforeNewStart());
}

Routine LevelInfo::WaitBeforeNewStart() {
    isRunning = true;
    for (;;) {
        const std::optional<int> running = GetInput::GetTaskRunningValue.Ask();
        if (!running || *running <= 0) break;
        co_await Wait(engine().deltaTime());
    }
    // isRunning must fall before the call, or MoveToThatDir would return at once. repeating_ is up
    // only during it, so this pass keeps the slide's list of boards and the next swipe starts a
    // new one.
    isRunning = false;
    repeating_ = true;
    MoveToThatDir(oldDir);  // a board that went while this waited repeats nothing
    repeating_ = false;
}

// Cells are mixed in a fixed order and with their piece's id, so two units that swap cells count
// as a different board. The star count keeps a return to the same cells after collecting a star
// from reading as a loop.
uint64_t LevelInfo::BoardHash() const {
    uint64_t h = 1469598103934665603ull;
    const auto mix = [&h](uint64_t v) { h = (h ^ v) * 1099511628211ull; };
    for (int x = 0; x < grid->width; ++x) {
        for (int y = 0; y < grid->height; ++y) {
            mix(static_cast<uint64_t>(grid->GetValue(x, y)));
            const GameObject* piece = grid->GetPiece(x, y);
            mix(piece ? piece->id() : 0);
        }
    }
    mix(static_cast<uint64_t>(currentColletedStarCount));
    return h;
}

bool LevelInfo::_IsLooping() { return looping_ && !IsGoing(); }

bool LevelInfo::_IsRepeatWaiting() { return isRunning && !IsGoing(); }

// Unlike _SetValueAt, a write over a unit's cell plays its death first, whatever the new value is,
// and while the cell still reads CellUnit.
void LevelInfo::ChangeValueAt(Vec3 position, int value) {
    if (!grid) return;
    if (grid->GetValue(position) == CellUnit) {
        if (GameObject* piece = grid->GetPiece(position)) {
            if (DeathEffect* death = piece->GetComponent<DeathEffect>())
                death->PlayDeathEffect(position);
            else
                engine().log().Warning("Unit " + piece->Path() + " has no DeathEffect and cannot die");
        }
    }
    grid->SetValue(position, value);
}

int LevelInfo::_GetValueAt(Vec3 position) { return grid ? grid->GetValue(position) : CellOutside; }

void LevelInfo::_SetValueAt(Vec3 position, int value) {
    if (grid) grid->SetValue(position, value);
}

void LevelInfo::_SetPieceAt(Vec3 position, GameObject* piece) {
    if (grid) grid->SetPiece(position, Ref<GameObject>(piece));
}

GameObject* LevelInfo::_GetPieceAt(Vec3 position) { return grid ? grid->GetPiece(position) : nullptr; }

// Both points are turned into cells before comparing, so they need not be the same world position.
// Units with no step target are passed over, and the first match wins.
GameObject* LevelInfo::_UnitEntering(Vec3 position) {
    const GameObject* units = MovingUnitTileMap.get();
    if (!grid || !units) return nullptr;
    const Vec2Int cell = grid->GetXY(position);
    for (const auto& piece : units->children()) {
        const UnitMover* mover = piece->GetComponent<UnitMover>();
        const std::optional<Vec3> target = mover ? mover->StepTarget() : std::nullopt;
        if (!target) continue;
        const Vec2Int to = grid->GetXY(*target);
        if (to.x == cell.x && to.y == cell.y) return piece.get();
    }
    return nullptr;
}

bool LevelInfo::IsGoing() const { return gameObject().destroyPending(); }

// The walk climbs through all parents, so a unit nested under a tile map counts; the board's own
// object does not.
bool LevelInfo::Owns(const GameObject& piece) const {
    for (const GameObject* o = piece.parent(); o; o = o->parent())
        if (o == &gameObject()) return true;
    return false;
}

void LevelInfo::_LevelStarCollected() { ++currentColletedStarCount; }

// With no stars on the board, 0 >= 0 makes this true from the start.
bool LevelInfo::_IsCollectedAllStar() { return currentColletedStarCount >= TotalLevelStar; }

void LevelInfo::_ResetLevelCollectedStar() { currentColletedStarCount = 0; }

void LevelInfo::DestroyLevelOnExit() {
    if (!isMenuLevel) gameObject().Destroy();
}

}  // namespace ws
