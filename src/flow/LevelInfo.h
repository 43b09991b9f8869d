// The level board: builds its grid from the authored obstacles and units, answers the cell channels,
// turns a direction into move passes repeated until nothing moves, and counts the stars collected.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/Channel.h"
#include "core/Types.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Routine.h"

namespace ws {

class Grid;
class GameObject;
class UnitMover;

class LevelInfo : public Component {
public:
    static inline ClassChannel<void(std::shared_ptr<Grid>)> LevelLoadedWithGrid;
    static inline ClassChannel<void(Vec3, Vec2Int, UnitMover*)> MoveUnitToDir;
    static inline ClassChannel<void()> RecalculateMovement;
    static inline ClassChannel<void(Vec3, int)> setCellValue;
    static inline ClassChannel<int(Vec3)> GetValueAt;
    static inline ClassChannel<void(Vec3, int)> SetValueAt;
    static inline ClassChannel<void(Vec3, GameObject*)> SetPieceAt;
    static inline ClassChannel<GameObject*(Vec3)> GetPieceAt;
    // The unit of the board stepping into the cell, if any: the cell reads free until the step ends.
    static inline ClassChannel<GameObject*(Vec3)> UnitEntering;
    static inline ClassChannel<bool()> IsCollectedAllStar;
    static inline ClassChannel<void()> ResetLevelCollectedStar;
    // True while the live board's repeat pass waits to run: a pad that took a step over has let the task
    // counter reach 0, yet the board is not at rest until the pass has run.
    static inline ClassChannel<bool()> IsRepeatWaiting;
    // A swipe on a level board that set at least one unit moving: the player's swipes as the counter and
    // undo see them (a swipe that moves nothing is no move).
    static inline ClassChannel<void(Vec2)> SwipeTaken;
    // True while the live board's slide loops: a pass began on a board it has already begun on in this
    // slide (a unit sent round its pads for ever). The player may restart it with X.
    static inline ClassChannel<bool()> IsLooping;

    // Set by the level author.
    Vec2Int GridSize{5, 5};
    float CellSize = 10.0f;
    Vec3 OriginPosition{0.0f};
    Ref<GameObject> ObsticalTileMap;
    Ref<GameObject> MovingUnitTileMap;
    Ref<GameObject> StarTileMap;
    bool isMenuLevel = false;

    std::shared_ptr<Grid> grid;
    int32_t TotalLevelStar = 0;
    int32_t currentColletedStarCount = 0;
    Vec2 oldDir{0.0f};
    bool isRunning = false;
    int stepsStarted = 0;  // unit steps this board has started

    void InitilizeGrid();
    void SetGridData();
    void Swiped(Vec2 direction);
    void MoveToThatDir(Vec2 direction);
    void moveObject(int x, int y, Vec2 direction);
    void MoveUnit(Vec3 unitPosition, Vec2Int direction, UnitMover* unit);
    void MoveToOldDir();
    Routine WaitBeforeNewStart();

    void ChangeValueAt(Vec3 position, int value);
    int _GetValueAt(Vec3 position);
    void _SetValueAt(Vec3 position, int value);
    void _SetPieceAt(Vec3 position, GameObject* piece);
    GameObject* _GetPieceAt(Vec3 position);
    GameObject* _UnitEntering(Vec3 position);
    bool _IsRepeatWaiting();
    bool _IsLooping();

    // A board that is going (destroyed, gone at the end of the frame) moves nothing: the load that
    // removes it has already set the task counter back to 0 and made the next board.
    bool IsGoing() const;
    bool Owns(const GameObject& piece) const;  // the piece lies under this board

    void _LevelStarCollected();
    bool _IsCollectedAllStar();
    void _ResetLevelCollectedStar();
    void DestroyLevelOnExit();

protected:
    void OnEnable() override;
    void OnStart() override;

private:
    uint64_t BoardHash() const;           // the cells, who holds them, and the stars collected
    std::vector<uint64_t> slideBoards_;   // the board at the start of each pass of this slide
    bool repeating_ = false;              // the pass about to run repeats the slide's swipe
    bool looping_ = false;
};

}  // namespace ws
