// A spike wall: its spikes rise to block the cell (killing a unit resting there) or sink to free it.
#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"

namespace ws {

class GameObject;

class ToggleableWall : public Component {
public:
    Ref<GameObject> SpikeNodes;
    const float endValue = 2.0f;
    const float animDuration = 0.1f;

    void MoveUpSpike();
    void MoveDownSpike();
    void DoSpikeAnimation(int direction);
};

}  // namespace ws
