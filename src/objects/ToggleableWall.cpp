// A spike wall: raising blocks its cell at once (killing a unit resting there) while the spikes rise;
// sinking frees the cell at once while they sink.
#include "objects/ToggleableWall.h"

#include "flow/LevelInfo.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Tween.h"

namespace ws {

void ToggleableWall::MoveUpSpike() {
    if (GameObject* spikes = SpikeNodes.get()) engine().tweens().Complete(*spikes);
    DoSpikeAnimation(+1);
    LevelInfo::setCellValue.Raise(gameObject().position(), CellObstacle);
}

void ToggleableWall::MoveDownSpike() {
    if (GameObject* spikes = SpikeNodes.get()) engine().tweens().Complete(*spikes);
    DoSpikeAnimation(-1);
    LevelInfo::setCellValue.Raise(gameObject().position(), CellEmpty);
}

void ToggleableWall::DoSpikeAnimation(int direction) {
    GameObject* spikes = SpikeNodes.get();
    if (!spikes) {
        // The cell still changes; only the look is missing.
        engine().log().Error("ToggleableWall on " + gameObject().Path() + ": SpikeNodes is not set, no spikes move");
        return;
    }
    // Relative to where the spikes stand when the move starts, so calls add up.
    engine()
        .tweens()
        .MoveAxis(*spikes, Axis::Y, endValue * static_cast<float>(direction), animDuration)
        .SetRelative()
        .SetEase(Ease::Linear);
}

}  // namespace ws
