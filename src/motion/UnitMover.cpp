// One unit's step of one cell: direction flags, the request to the board, the timed move, the grid and
// task counter kept in step, and death on a cell that was blocked while the unit travelled.
#include "motion/UnitMover.h"

#include "flow/LevelInfo.h"
#include "motion/DeathEffect.h"
#include "motion/GetInput.h"
#include "motion/UnitAnimations.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"

namespace ws {

bool UnitMover::isValidMoveDir(Vec2 direction) {
    return (DirEquals(direction, Direction::left) && left) || (DirEquals(direction, Direction::right) && right) ||
           (DirEquals(direction, Direction::up) && up) || (DirEquals(direction, Direction::down) && down);
}

void UnitMover::CanMoveToThatDir(Vec2 direction) {
    LevelInfo::MoveUnitToDir.Raise(gameObject().position(), ToIntDirection(direction), this);
}

void UnitMover::MoveToPosition(Vec3 target) {
    // One step at a time: a second start would take a second count that no arrival gives back.
    if (step_.IsActive() || BoardGoing() || lifted_) return;
    // Counted before the board starts its repeat routine, so the routine always waits for this step.
    GetInput::TaskRunning.Raise(1);
    const Vec3 from = gameObject().position();
    LevelInfo::SetValueAt.Raise(from, CellEmpty);
    LevelInfo::SetPieceAt.Raise(from, nullptr);
    if (isMainPlayer)
        if (UnitAnimations* animations = unitAnimations.get()) animations->Stop_IdleAnimation();

    target_ = target;
    // The step moves this mover's own object, and a tween dies with its object, so the callback can
    // hold the mover itself: a closure this small is kept inside the callback, with nothing allocated.
    step_ = engine()
                .tweens()
                .Move(gameObject(), target, moveSpeed)
                .SetSpeedBased()
                .SetEase(Ease::Linear)
                .OnComplete([mover = this] { mover->Arrive(mover->target_); });
}

void UnitMover::Arrive(Vec3 target) {
    if (BoardGoing()) return;  // its cells and its count belong to a board that is no more
    const Vec3 here = gameObject().position();
    if (LevelInfo::GetValueAt.Ask(here) == CellObstacle) {
        // A spike wall rose here on the way: the cell stays blocked and holds no unit.
        if (DeathEffect* death = gameObject().GetComponent<DeathEffect>())
            death->PlayDeathEffect(target);
        else
            engine().log().Warning("Unit " + gameObject().Path() + " has no DeathEffect and cannot die");
        GetInput::TaskRunning.Raise(-1);
        return;
    }
    // The cell is claimed before the count drops, so the next pass finds the unit in it.
    LevelInfo::SetValueAt.Raise(here, CellUnit);
    LevelInfo::SetPieceAt.Raise(here, &gameObject());
    GetInput::TaskRunning.Raise(-1);
    if (isMainPlayer)
        if (UnitAnimations* animations = unitAnimations.get()) animations->Play_IdleAnimation();
}

void UnitMover::LeaveBoard() {
    if (lifted_) return;
    lifted_ = true;
    // A step cut off by the lift keeps its count until the next level load, as it always has: the
    // board stops with it. A unit lifted from rest held no count, and gives up the cell it rests on.
    if (step_.IsActive()) {
        step_.Kill();
        return;
    }
    if (BoardGoing()) return;
    const Vec3 here = gameObject().position();
    if (LevelInfo::GetPieceAt.Ask(here) == std::optional<GameObject*>(&gameObject())) {
        LevelInfo::SetValueAt.Raise(here, CellEmpty);
        LevelInfo::SetPieceAt.Raise(here, nullptr);
    }
}

std::optional<Vec3> UnitMover::StepTarget() const {
    if (!step_.IsActive()) return std::nullopt;
    return target_;
}

void UnitMover::OnStart() {
    if (!isMainPlayer) return;
    unitAnimations = gameObject().GetComponent<UnitAnimations>();
    if (UnitAnimations* animations = unitAnimations.get()) animations->Play_IdleAnimation();
}

void UnitMover::OnDisable() {
    // A step cut off here never arrives: release the count it took, once.
    if (!step_.IsActive()) return;
    step_.Kill();
    if (!BoardGoing()) GetInput::TaskRunning.Raise(-1);
}

// The load that removes a board sets the counter back to 0 first: from then on the board's units
// neither take nor give back counts, and write no cells, which now belong to the next board.
bool UnitMover::BoardGoing() const {
    const GameObject* parent = gameObject().parent();
    GameObject* board = parent && parent == boardFoundFrom_ ? board_.get() : nullptr;
    if (!board) {
        if (const LevelInfo* info = gameObject().GetComponentInParent<LevelInfo>()) {
            board = &info->gameObject();
            board_ = board;
            boardFoundFrom_ = parent;
        }
    }
    return (board ? *board : gameObject()).destroyPending();
}

}  // namespace ws
