// The teleporter's charges as lights on its ring, one per battery, lit as they are collected; once
// charged, the ring glows with a slow pulse.
#pragma once

#include <vector>

#include "core/Types.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Render.h"

namespace ws {

class Teleporter;

class ChargeLights : public Component {
public:
    Ref<Teleporter> teleporter;
    Ref<MeshRenderer> ring;
    std::vector<Ref<MeshRenderer>> lights;
    Color ringColor{0.6f, 0.3f, 0.9f, 1};
    Color glowColor{0.85f, 0.7f, 1.0f, 1};
    Color lightOff{0.42f, 0.4f, 0.52f, 1};
    Color lightOn{0.45f, 1.0f, 0.55f, 1};

protected:
    void OnUpdate() override;
};

}  // namespace ws
