// One movable unit's step from cell to cell: direction flags, the step request to the board, the step
// itself at 8 units per second, keeping the grid and the task counter in step, and death on a blocked cell.
#pragma once

#include <optional>

#include "core/Types.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Tween.h"

namespace ws {

class UnitAnimations;

class UnitMover : public Component {
public:
    bool left = true;
    bool right = true;
    bool up = true;
    bool down = true;
    bool isMainPlayer = false;
    Ref<UnitAnimations> unitAnimations;
    const float moveSpeed = 8.0f;

    bool isValidMoveDir(Vec2 direction);
    void CanMoveToThatDir(Vec2 direction);
    void MoveToPosition(Vec3 target);  // ignored while a step runs, on a board that is going, and once lifted
    // The teleporter lifts the unit away: its step (if any) ends where it is, its cell is freed and it
    // takes no more steps.
    void LeaveBoard();
    std::optional<Vec3> StepTarget() const;  // the cell this unit is stepping into, while it steps

protected:
    void OnStart() override;
    void OnDisable() override;

private:
    void Arrive(Vec3 target);
    bool BoardGoing() const;
    bool lifted_ = false;
    // The board found above this unit, and the parent it was found through: looked for again only if
    // the unit moves under another parent (a thousand units arrive in one step).
    mutable Ref<GameObject> board_;
    mutable const GameObject* boardFoundFrom_ = nullptr;
    Vec3 target_{0.0f};
    Tween step_;  // the step in progress; killed by a teleporter or transporter that takes the unit over
};

}  // namespace ws
